// dotline-draw end to end: scripts in, trace lines, pixel listings, PNG pictures and exit
// statuses out.
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status;
  std::string out, err;
};

std::string temp_path(const std::string& what) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  static int counter = 0;
  return ::testing::TempDir() + "dotline_" + test->name() + "_" + std::to_string(++counter) + "_" +
         what;
}

// A new empty folder, removed with its contents at the end of the scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::string t = temp_path("XXXXXX");
    path_ = mkdtemp(t.data()) ? t : "";
  }
  ~ScratchDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `sh -c 'TAIL'` with TAIL's standard output and error caught; DRAW in TAIL stands for the
// quoted path of dotline-draw. A signal that ends the tool shows as status 128 + N.
Outcome shell(const std::string& tail) {
  const std::string out = temp_path("out"), err = temp_path("err");
  std::string command = tail;
  for (size_t at; (at = command.find("DRAW")) != std::string::npos;) {
    command.replace(at, 4, std::string("'") + DOTLINE_DRAW + "'");
  }
  command = "{ " + command + "; } > '" + out + "' 2> '" + err + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// Runs dotline-draw with the arguments and the script on standard input.
Outcome draw(const std::string& args, const std::string& script) {
  const std::string in = temp_path("in");
  std::ofstream(in, std::ios::binary) << script;
  return shell("DRAW " + args + " < '" + in + "'");
}

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<uint8_t, 3> at(unsigned x, unsigned y) const {
    const size_t i = (size_t{y} * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<Picture> read_png(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture picture{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

TEST(DrawTool, TraceAndPlanarListing) {
  const Outcome run = draw("--trace --pixels -",
                           "# the default: mode 18, the whole screen\n"
                           "\n"
                           "line 0 0 5 2 15   # a halving example\n"
                           "line\t3 10 0 10 0x1234\n"
                           "  hooked 1 1 1 1 2\n"
                           "pixel -1 0 9\n"
                           "pixel 0x0001 3 0xa\n"
                           "line 5 -1 7 -1 3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "hline 10 3 0 4660\n"
            "hook\n"
            "hline 1 1 1 2\n"
            "hline 65535 5 7 3\n"
            "0 0 15\n1 0 15\n"
            "1 1 2\n2 1 15\n3 1 15\n4 1 15\n"
            "5 2 15\n"
            "1 3 10\n"
            "0 10 4\n1 10 4\n2 10 4\n3 10 4\n");
}

TEST(DrawTool, ListingsFollowMemoryOrder) {
  struct Case {
    const char* script;
    const char* listing;
  };
  const Case cases[] = {
      {"mode 4\npixel 1 1 3\npixel 2 0 1\npixel 0 2 2\nline 319 199 318 198 3\n",
       "2 0 1\n0 2 2\n318 198 3\n1 1 3\n319 199 3\n"},
      {"mode 6\npixel 9 3 1\npixel 639 0 1\nclip 0 0 639 255\npixel 0 200 1\n",
       "639 0 1\n0 200 1\n9 3 1\n"},
      {"mode 13\nrowbytes 40\npixel 319 199 12\npixel 300 1 7\n", "300 1 7\n319 199 12\n"},
      {"ega 0\nmode 16\npixel 0 0 5\nega 0x60\npixel 1 0 5\npixel 2 0 2\n", "0 0 15\n1 0 15\n"},
      {"mode 14\nega 0\npixel 0 0 5\nmode 16\npixel 1 0 5\n", "1 0 15\n"},  // first need
      {"mode 4\r\npixel 1 1 3\r\n\r\n# done\r\n", "1 1 3\n"},               // CR LF lines
      {"greg 0x1803\npixel 0 0 3\npixel 0 0 3\nline 2 0 3 1 6\nline 2 0 3 1 6\n",
       "0 0 3\n2 0 6\n3 1 6\n"},
      {"pixel 639 479 1\npixel 640 0 1\nclip 10 10 20 20\npixel 9 10 1\npixel 10 10 2\n",
       "10 10 2\n639 479 1\n"},
      // The ends of the 16-bit range: -32768 is x 32768, at offset 4096 of the planes.
      {"clip 0 0 65535 -1\npixel -32768 0 0xFFFF\n", "128 51 15\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome run = draw("--pixels", c.script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.listing);
  }
}

// The emulated host's horizontal line combines by the function select in force and leaves it in
// force; the library resets it after a pixel it draws and after a line it draws point by point,
// in the planar modes only.
TEST(DrawTool, FunctionSelectAndHorizontalLines) {
  struct Case {
    const char* what;
    const char* script;
    const char* listing;
  };
  const Case cases[] = {
      {"XOR twice over a horizontal line leaves nothing",
       "mode 0x12\ngreg 0x1803\nline 40 5 60 5 15\ngreg 0x1803\nline 40 5 60 5 15\n", ""},
      {"AND over colour: colour AND old; the library's own AND pixel clears",
       "line 0 3 7 3 12\ngreg 0x0803\nline 2 3 5 3 10\npixel 0 3 10\n",
       "1 3 12\n2 3 8\n3 3 8\n4 3 8\n5 3 8\n6 3 12\n7 3 12\n"},
      {"OR over colour", "line 0 3 7 3 12\ngreg 0x1003\nline 2 3 5 3 3\n",
       "0 3 12\n1 3 12\n2 3 15\n3 3 15\n4 3 15\n5 3 15\n6 3 12\n7 3 12\n"},
      {"XOR survives a horizontal line, applies to the next line drawn point by point, and is "
       "reset by it",
       "pixel 10 8 6\ngreg 0x1803\nline 0 0 3 0 5\nline 10 7 10 9 3\nline 0 0 3 0 5\n",
       "0 0 5\n1 0 5\n2 0 5\n3 0 5\n10 7 3\n10 8 5\n10 9 3\n"},
      {"a clipped pixel leaves it in force",
       "greg 0x1803\nclip 0 0 100 100\npixel 200 0 7\nline 0 0 3 0 5\nline 3 0 0 0 5\n", ""},
      {"a line clipped away completely resets it",
       "greg 0x1803\nclip 0 0 100 100\nline 200 0 300 50 7\nline 0 0 3 0 5\nline 0 0 3 0 5\n",
       "0 0 5\n1 0 5\n2 0 5\n3 0 5\n"},
      {"in a CGA mode the register plays no part",
       "mode 4\npixel 10 8 2\ngreg 0x1803\nline 0 0 3 0 1\nline 0 0 3 0 1\nline 10 7 10 9 3\n",
       "0 0 1\n1 0 1\n2 0 1\n3 0 1\n10 8 3\n10 7 3\n10 9 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = draw("--pixels", c.script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.listing);
  }
}

// Without --png and --pixels the script is run and checked, and the tool says that is all.
TEST(DrawTool, ScriptAloneIsChecked) {
  const std::string script = temp_path("alone.draw");
  std::ofstream(script) << "pixel 0 0 1\nline 1 5 9 5 2\n";
  const Outcome checked = shell("DRAW '" + script + "'");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "dotline-draw: " + script +
                             ": script checked; --png FILE or --pixels shows what it draws\n");

  const Outcome traced = draw("--trace", "line 1 5 9 5 2\n");
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, "hline 5 1 9 2\n");
  EXPECT_EQ(traced.err,
            "dotline-draw: <stdin>: script checked; --png FILE or --pixels shows what it draws\n");

  const Outcome faulty = draw("", "bogus\n");
  EXPECT_EQ(faulty.status, 2);
  EXPECT_EQ(faulty.err, "<stdin>:1: error: unknown command 'bogus'\n");
}

TEST(DrawTool, ScriptErrorsStopTheRun) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"pixel 1 1 1\nMode 4\n", "2: error: unknown command 'Mode'\n"},
      {"\n# comment\npixel 1 2\npixel 1 2 3\n", "3: error: 'pixel' takes 3 arguments, got 2\n"},
      {"greg 1 2\n", "1: error: 'greg' takes 1 argument, got 2\n"},
      {"pixel 1 2 3x\n", "1: error: malformed number '3x'\n"},
      {"pixel 1 2 0x\n", "1: error: malformed number '0x'\n"},
      {"pixel 1 2 -\n", "1: error: malformed number '-'\n"},
      {"pixel 0XF 0 1\n", "1: error: malformed number '0XF'\n"},
      {"pixel 1 2 +3\n", "1: error: malformed number '+3'\n"},
      {"pixel 1 2 -0x3\n", "1: error: malformed number '-0x3'\n"},
      {"rowbytes 0\n", "1: error: rowbytes must not be 0\n"},
      // 16 bits, unsigned or signed, and nothing beyond; the count comes before the numbers.
      {"pixel 65536 0 1\n", "1: error: number out of range '65536' (-32768 to 65535)\n"},
      {"line 0 0 -32769 1 1\n", "1: error: number out of range '-32769' (-32768 to 65535)\n"},
      {"rowbytes 0x10000\n", "1: error: number out of range '0x10000' (-32768 to 65535)\n"},
      {"greg 0x00000000000000000001\nmode 99999999999999999999999\n",
       "2: error: number out of range '99999999999999999999999' (-32768 to 65535)\n"},
      {"pixel 1 2 3x 4\n", "1: error: 'pixel' takes 3 arguments, got 4\n"},
      // A CR LF line end is a line end; any other CR is part of the line, shown as \r.
      {"pixel 1 1 1\r\n\r\nbogus\r\n", "3: error: unknown command 'bogus'\n"},
      {"pixel 1 2 3\r\r\n", "1: error: malformed number '3\\r'\n"},
      {"pixel 1 2 3\r", "1: error: malformed number '3\\r'\n"},
      {"pixel\r1 2 3\n", "1: error: unknown command 'pixel\\r1'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome run = draw("--pixels", c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("<stdin>:") + c.message);
    EXPECT_EQ(run.out, "");
  }

  const std::string png = temp_path("never.png");
  const Outcome run =
      draw("--trace --pixels --png '" + png + "'", "line 1 5 9 5 2\nbogus\nhooked 0 0 0 0 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "hline 5 1 9 2\n") << "trace lines so far stay, nothing after";
  EXPECT_EQ(run.err, "<stdin>:2: error: unknown command 'bogus'\n");
  EXPECT_FALSE(std::ifstream(png).good());

  // A script from a file is named by its path.
  const std::string script = temp_path("faulty.draw");
  std::ofstream(script) << "pixel 0 0 1\nline 1 2\n";
  EXPECT_EQ(draw("'" + script + "'", "").err,
            script + ":2: error: 'line' takes 5 arguments, got 2\n");
}

TEST(DrawTool, FilesAndArgumentsThatFail) {
  for (const std::string args : {"--png /nonexistent/dir/a.png", "--png", "--png=", "--colour",
                                 "-x", "a.draw b.draw", "--png - --pixels", "--trace --png=-"}) {
    SCOPED_TRACE(args);
    const Outcome run = draw(args, "pixel 0 0 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("dotline-draw: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const std::string script = temp_path("script.draw");
  std::ofstream(script) << "pixel 0 0 1\n";
  EXPECT_EQ(draw("--pixels '" + script + "'", "").out, "0 0 1\n") << "script from a file";
  EXPECT_EQ(draw("--pixels -- -", "pixel 0 0 2\n").out, "0 0 2\n") << "\"-\" after \"--\"";

  // "--" ends the options: a script named like an option.
  const ScratchDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/--pixels") << "pixel 1 0 1\n";
  EXPECT_EQ(shell("cd '" + dir + "' && DRAW --pixels -- --pixels").out, "1 0 1\n");
}

TEST(DrawTool, HelpAndVersion) {
  const Outcome help = shell("DRAW --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: dotline-draw", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome version = shell("DRAW --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "dotline-draw " DOTLINE_DRAW_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// A script that cannot be read to its end, or a picture that cannot be written whole: status 2,
// one line on standard error, no pixel listing, and the old picture as it was with no temporary
// file beside it.
TEST(DrawTool, ReadAndWriteFailuresKeepTheOldPicture) {
  const ScratchDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/old.png";
  const std::string old_picture = slurp(std::string(DOTLINE_EXAMPLES) + "/ega16.png");
  const std::string busy = std::string(DOTLINE_EXAMPLES) + "/ega64k.draw";  // a larger picture
  struct Case {
    std::string command, err;
  };
  const std::string draw_png = "DRAW --pixels --png '" + png + "' ";
  const Case cases[] = {
      {draw_png + "'" + dir + "'", "dotline-draw: " + dir + ": Is a directory\n"},
      {draw_png + "< '" + dir + "'", "dotline-draw: <stdin>: Is a directory\n"},
      {draw_png + "<&-", "dotline-draw: <stdin>: Bad file descriptor\n"},
      {draw_png + "'" + dir + "/none.draw'",
       "dotline-draw: " + dir + "/none.draw: No such file or directory\n"},
      // No process can read the first page of its memory.
      {draw_png + "/proc/self/mem", "dotline-draw: /proc/self/mem: Input/output error\n"},
      // A file-size limit with SIGXFSZ ignored: the write fails with EFBIG.
      {"trap '' XFSZ; ulimit -f 4; DRAW --png '" + png + "' '" + busy + "'",
       "dotline-draw: cannot write " + png + ": File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::ofstream(png, std::ios::binary) << old_picture;
    const Outcome run = shell("(" + c.command + ")");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(slurp(png) == old_picture) << "the old picture changed";
    EXPECT_EQ(shell("ls -A '" + dir + "'").out, "old.png\n");
  }
  // With SIGXFSZ at its default action the tool dies of it, and cleans up first.
  const Outcome killed = shell("(ulimit -f 4; exec DRAW --png '" + png + "' '" + busy + "')");
  EXPECT_NE(killed.status, 0);
  EXPECT_TRUE(slurp(png) == old_picture) << "the old picture changed";
  EXPECT_EQ(shell("ls -A '" + dir + "'").out, "old.png\n");
}

TEST(DrawTool, PngShowsTheScreenInItsPalette) {
  using Rgb = std::array<uint8_t, 3>;
  struct Spot {
    unsigned x, y;
    Rgb rgb;
  };
  struct Case {
    const char* script;
    unsigned width, height;
    std::vector<Spot> spots;
  };
  const Case cases[] = {
      {"pixel 0 0 1\npixel 639 479 14\npixel 5 5 6\n",
       640,
       480,
       {{0, 0, {0x00, 0x00, 0xAA}},
        {639, 479, {0xFF, 0xFF, 0x55}},
        {5, 5, {0xAA, 0x55, 0x00}},
        {1, 0, {0, 0, 0}}}},
      {"mode 4\npixel 0 0 1\npixel 1 0 2\npixel 319 199 3\n",
       320,
       200,
       {{0, 0, {0x55, 0xFF, 0xFF}},
        {1, 0, {0xFF, 0x55, 0xFF}},
        {319, 199, {0xFF, 0xFF, 0xFF}},
        {2, 0, {0, 0, 0}}}},
      {"mode 6\npixel 639 199 1\n", 640, 200, {{639, 199, {0xFF, 0xFF, 0xFF}}}},
      {"mode 16\npixel 3 349 12\n", 640, 350, {{3, 349, {0xFF, 0x55, 0x55}}}},
      {"mode 13\nrowbytes 40\npixel 319 199 10\n", 320, 200, {{319, 199, {0x55, 0xFF, 0x55}}}},
      {"mode 14\nline 0 0 0 199 7\n", 640, 200, {{0, 199, {0xAA, 0xAA, 0xAA}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string png = temp_path("picture.png");
    const Outcome run = draw("--png '" + png + "'", c.script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::optional<Picture> picture = read_png(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    for (const Spot& s : c.spots) EXPECT_EQ(picture->at(s.x, s.y), s.rgb) << s.x << ", " << s.y;
  }
}

// "--png -" is the picture on standard output, the same bytes as in a file, and nothing else.
TEST(DrawTool, PngOnStandardOutput) {
  const ScratchDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  const std::string script = std::string(DOTLINE_EXAMPLES) + "/cga4.draw";
  const Outcome to_stdout = shell("cd '" + dir + "' && DRAW --png - '" + script + "'");
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.err, "");
  EXPECT_EQ(to_stdout.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(to_stdout.out == slurp(std::string(DOTLINE_EXAMPLES) + "/cga4.png"));
  EXPECT_EQ(shell("ls -A '" + dir + "'").out, "") << "no file named -";

  const Outcome closed = shell("DRAW --png - '" + script + "' >&-");
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "dotline-draw: cannot write standard output: Bad file descriptor\n");
}

// A script line is split only as far as its command takes arguments, and running out of memory
// is a plain failure that leaves the old picture.
TEST(DrawTool, LongLinesUnderAMemoryLimit) {
#ifdef DOTLINE_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  if (shell("command -v prlimit").status != 0) GTEST_SKIP() << "no prlimit";
  const ScratchDir scratch;
  const std::string& dir = scratch.path();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/old.png";
  const std::string old_picture = slurp(std::string(DOTLINE_EXAMPLES) + "/ega16.png");
  std::ofstream(png, std::ios::binary) << old_picture;
  const std::string limited = "prlimit --as=268435456 DRAW --png '" + png + "'";

  // 50 MB of words after a command that takes five.
  const Outcome counted =
      shell("{ printf 'line'; yes ' 1' | head -n 25000000 | tr -d '\\n'; echo; } | " + limited);
  EXPECT_EQ(counted.status, 2);
  EXPECT_EQ(counted.err, "<stdin>:1: error: 'line' takes 5 arguments, got 25000000\n");

  // A line longer than the memory allowed.
  const Outcome out_of_memory =
      shell("{ echo 'pixel 1 1 1'; head -c 300000000 /dev/zero | tr '\\0' x; } | " + limited);
  EXPECT_EQ(out_of_memory.status, 2);
  EXPECT_EQ(out_of_memory.err, "dotline-draw: out of memory\n");
  EXPECT_TRUE(slurp(png) == old_picture) << "the old picture changed";
  EXPECT_EQ(shell("ls -A '" + dir + "'").out, "old.png\n");
}

// The shipped example pictures are what their scripts draw now.
TEST(DrawTool, ExamplesAreUpToDate) {
  for (const char* name : {"cga4", "cga2", "ega16", "ega64k"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string(DOTLINE_EXAMPLES) + "/" + name;
    const std::string png = temp_path(std::string(name) + ".png");
    const Outcome run = draw("--png '" + png + "' '" + base + ".draw'", "");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<Picture> now = read_png(png), shipped = read_png(base + ".png");
    ASSERT_TRUE(now && shipped);
    EXPECT_EQ(now->width, shipped->width);
    EXPECT_EQ(now->height, shipped->height);
    EXPECT_TRUE(now->rgb == shipped->rgb);
  }
}

// The script runs as its lines arrive: an error in a line ends the run while the writer still
// holds the pipe open.
TEST(DrawTool, ScriptRunsAsItsLinesArrive) {
  int in[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(err[1], 2);
    close(in[1]);
    execl(DOTLINE_DRAW, DOTLINE_DRAW, "--pixels", nullptr);
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  const std::string lines = "pixel 0 0 1\r\nbogus\r\n";
  ASSERT_EQ(write(in[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  pollfd p{err[0], POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1) << "no report while the pipe stays open";
  char buf[256];
  const ssize_t n = read(err[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0),
            "<stdin>:2: error: unknown command 'bogus'\n");
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  close(in[1]);
  close(err[0]);
}

}  // namespace
