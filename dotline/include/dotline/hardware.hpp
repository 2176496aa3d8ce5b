// The hardware that dotline drives, and the emulation of it that stands in on this platform.
//
// The library reaches the machine only through four operations: a byte read and a byte write at
// segment:offset, a 16-bit port write, and the stack segment with its stack pointer. Any type
// offering them (the HardwareAccess concept) can carry the drawing code, which is a template over
// it, so every access is an inline call.
#ifndef DOTLINE_HARDWARE_HPP
#define DOTLINE_HARDWARE_HPP

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace dotline {

// Real-mode addresses and ports the library uses.
inline constexpr uint16_t kCgaSegment = 0xB800;     // CGA graphics memory
inline constexpr uint16_t kPlanarSegment = 0xA000;  // EGA/VGA planar memory
inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kEgaInfoOffset = 0x0087;  // bits 5-6: installed EGA memory, 00 = 64 KB
inline constexpr uint16_t kSequencerPort = 0x3C4;   // index; data at 0x3C5
inline constexpr uint16_t kGraphicsPort = 0x3CE;    // index; data at 0x3CF

// Register indexes.
inline constexpr uint8_t kSeqMapMask = 2;
inline constexpr uint8_t kGcDataRotate = 3;  // bits 0-2 rotate count, bits 3-4 function select
inline constexpr uint8_t kGcReadMap = 4;
inline constexpr uint8_t kGcBitMask = 8;

template <class H>
concept HardwareAccess = requires(H& h, uint16_t segment, uint16_t offset, uint8_t byte,
                                  uint16_t word) {
  { h.peek(segment, offset) } -> std::same_as<uint8_t>;
  h.poke(segment, offset, byte);
  h.outw(word, word);  // port, value: low byte to the port, high byte to the port + 1
  { h.stack_segment() } -> std::same_as<uint16_t>;
  { h.stack_pointer() } -> std::same_as<uint16_t&>;
};

// The machine as far as dotline touches it: 64 KB of CGA memory at 0xB800; four 64 KB planes at
// 0xA000 behind a graphics controller in write mode 0 with set/reset disabled (read latches, data
// rotate, function select, bit mask) and a sequencer map mask; the BIOS data area at 0x0040; a
// 64 KB stack segment with its stack pointer. Offsets wrap at 16 bits; other segments read 0xFF
// and ignore writes. Graphics-controller registers 0, 1 and 5 are stored and have no effect.
class EmulatedHardware {
 public:
  static constexpr std::size_t kSegmentSize = 0x10000;
  static constexpr uint16_t kStackSegment = 0x9000;
  static constexpr uint8_t kDefaultEgaInfo = 0x60;  // 256 KB installed

  using Segment = std::array<uint8_t, kSegmentSize>;

  // As after power_on(), with the default EGA information byte. (Not a constant expression on
  // purpose: a machine at namespace scope then stays in zero-filled memory, not 394 KB of stored
  // data, and is set up when the program starts.)
  EmulatedHardware() {
    power_on();
    bios_[kEgaInfoOffset] = kDefaultEgaInfo;
  }

  // Video memory, latches and registers as after power-on: planes and CGA memory 0, map mask 0x0F,
  // bit mask 0xFF, every other register and both index registers 0. The BIOS data area and the
  // stack are left alone.
  void power_on() {
    for (Segment& plane : planes_) plane.fill(0);
    cga_.fill(0);
    latches_.fill(0);
    sequencer_.fill(0);
    graphics_.fill(0);
    sequencer_[kSeqMapMask] = 0x0F;
    graphics_[kGcBitMask] = 0xFF;
    sequencer_index_ = 0;
    graphics_index_ = 0;
  }

  uint8_t peek(uint16_t segment, uint16_t offset) {
    switch (segment) {
      case kPlanarSegment:
        for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
        return latches_[graphics_[kGcReadMap] & 3];
      case kCgaSegment:
        return cga_[offset];
      case kStackSegment:
        return stack_[offset];
      case kBiosDataSegment:
        return offset < bios_.size() ? bios_[offset] : 0xFF;
      default:
        return 0xFF;
    }
  }

  void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    switch (segment) {
      case kPlanarSegment:
        write_planes(offset, value);
        break;
      case kCgaSegment:
        cga_[offset] = value;
        break;
      case kStackSegment:
        stack_[offset] = value;
        break;
      case kBiosDataSegment:
        if (offset < bios_.size()) bios_[offset] = value;
        break;
      default:
        break;
    }
  }

  void outb(uint16_t port, uint8_t value) {
    switch (port) {
      case kSequencerPort:
        sequencer_index_ = value & 0x07;
        break;
      case kSequencerPort + 1:
        // The map mask has four bits; 0xFF and 0x0F both enable every plane.
        sequencer_[sequencer_index_] = sequencer_index_ == kSeqMapMask ? value & 0x0F : value;
        break;
      case kGraphicsPort:
        graphics_index_ = value & 0x0F;
        break;
      case kGraphicsPort + 1:
        graphics_[graphics_index_] = value;
        break;
      default:
        break;
    }
  }

  void outw(uint16_t port, uint16_t value) {
    outb(port, static_cast<uint8_t>(value));
    outb(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  }

  uint16_t stack_segment() const { return kStackSegment; }
  uint16_t& stack_pointer() { return stack_pointer_; }

  // Direct views, for a host that writes memory itself and for whoever looks at the result.
  // Nothing done through them touches the latches or registers.
  Segment& plane(int p) { return planes_[p]; }
  const Segment& plane(int p) const { return planes_[p]; }
  Segment& cga() { return cga_; }
  const Segment& cga() const { return cga_; }
  Segment& stack() { return stack_; }
  uint8_t& bios(uint16_t offset) { return bios_[offset]; }
  uint8_t latch(int p) const { return latches_[p]; }
  uint8_t sequencer(uint8_t index) const { return sequencer_[index & 0x07]; }
  uint8_t graphics(uint8_t index) const { return graphics_[index & 0x0F]; }

  // The colour of the planar pixel at bit (0 = leftmost) of offset: plane 3..0 as bits 3..0.
  uint8_t planar_colour(uint16_t offset, int bit) const {
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((planes_[p][offset] >> (7 - bit)) & 1) << p;
    return colour;
  }

 private:
  // Write mode 0 with set/reset disabled: per plane, rotate the CPU byte, combine it with the
  // latch by the function select, take the bit-masked bits from that and the rest from the latch,
  // and store it if the map mask enables the plane. The latches are unchanged.
  void write_planes(uint16_t offset, uint8_t value) {
    const uint8_t rotate_reg = graphics_[kGcDataRotate];
    const unsigned count = rotate_reg & 0x07;
    const unsigned function = (rotate_reg >> 3) & 0x03;
    const uint8_t rotated = static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
    const uint8_t mask = graphics_[kGcBitMask];
    const uint8_t map_mask = sequencer_[kSeqMapMask];
    for (int p = 0; p < 4; ++p) {
      if (!(map_mask & (1u << p))) continue;
      const uint8_t latch = latches_[p];
      uint8_t f = rotated;
      switch (function) {
        case 1:
          f &= latch;
          break;
        case 2:
          f |= latch;
          break;
        case 3:
          f ^= latch;
          break;
        default:
          break;
      }
      planes_[p][offset] = static_cast<uint8_t>((f & mask) | (latch & ~mask));
    }
  }

  std::array<Segment, 4> planes_{};
  Segment cga_{};
  Segment stack_{};
  std::array<uint8_t, 256> bios_{};
  std::array<uint8_t, 4> latches_{};
  std::array<uint8_t, 8> sequencer_{};
  std::array<uint8_t, 16> graphics_{};
  uint8_t sequencer_index_ = 0;
  uint8_t graphics_index_ = 0;
  uint16_t stack_pointer_ = 0;  // empty stack: the first push lands at 0xFFF8
};

static_assert(HardwareAccess<EmulatedHardware>);

// The machine that the C entry points of dotline drive.
EmulatedHardware& hardware();

}  // namespace dotline

#endif  // DOTLINE_HARDWARE_HPP
