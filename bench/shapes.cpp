#include "bench/shapes.h"

#include <array>
#include <stdexcept>
#include <string>

namespace declgen::bench {
namespace {

constexpr std::array<ShapeInfo, 6> kShapes = {{
    {Shape::domains, "DOMAINS", true},
    {Shape::alts, "ALTS", true},
    {Shape::params, "PARAMS", true},
    {Shape::chains, "CHAINS", true},
    {Shape::comments, "COMMENTS", true},
    {Shape::synerr, "SYNERR", false},
}};

// A file made of `n` units: `body`, then the padding that brings it to the wanted size, then
// `tail`.
struct Parts {
  std::string body;
  std::string tail;
  std::size_t size() const { return body.size() + tail.size(); }
};

std::string num(std::size_t n) {
  return std::to_string(n);
}

// The pieces one after the other. (Appending, not operator+, which trips a false -Wrestrict in
// GCC 12 at -O3.)
template <typename... Pieces>
std::string cat(const Pieces&... pieces) {
  std::string s;
  ((s += pieces), ...);
  return s;
}

// Items 0 .. n-1 written by `item`, separated by `sep`, with a line break and `indent` after every
// `per_line` items.
template <typename Item>
void wrapped(std::string& out, std::size_t n, std::string_view sep, std::size_t per_line,
             std::string_view indent, Item item) {
  for (std::size_t k = 0; k < n; ++k) {
    if (k != 0) {
      out += sep;
      if (k % per_line == 0) {
        out += '\n';
        out += indent;
      } else if (sep == ",") {
        out += ' ';
      }
    }
    item(out, k);
  }
}

// Domain k of the domains shape: the six forms in turn (union, enumeration, list, synonym,
// reference synonym, single form referring to earlier domains).
std::string small_domain(std::size_t k) {
  const std::string d = cat("d", num(k));
  switch (k % 6) {
    case 0:
      return d + " = f(integer); g(real, symbol); h";
    case 1:
      return d + " = red; green; blue";
    case 2:
      return d + " = integer*";
    case 3:
      return d + " = symbol";
    case 4:
      return d + " = reference char";
    default:
      return cat(d, " = p(d", num(k - 3), ", char, d", num(k - 5), ")");
  }
}

Parts domains(std::size_t n) {
  Parts p;
  std::string& b = p.body;
  b = "% Many small domains of every form, all reached from one global predicate.\n"
      "global domains\n";
  for (std::size_t k = 0; k < n; ++k) b += cat("  ", small_domain(k), "\n");
  b += "global predicates\n  all(";
  wrapped(b, n, ",", 10, "      ", [](std::string& o, std::size_t k) { o += cat("d", num(k)); });
  b += ")\n    - (";
  wrapped(b, n, ",", 20, "       ", [](std::string& o, std::size_t k) { o += k % 3 ? "i" : "o"; });
  b += ") language c\n";
  return p;
}

Parts alts(std::size_t n) {
  // Unit k is one alternative of domain k % 3; every domain has one alternative of its own.
  std::string tok = "  tok = t";
  std::string big = "  big = a(integer)";
  std::string color = "  color = c";
  for (std::size_t k = 0; k < n; ++k) {
    const std::string t = num(k / 3);
    switch (k % 3) {
      case 0:
        tok += cat("\n      ; t", t, k / 3 % 4 == 3 ? "(string)" : "");
        break;
      case 1:
        switch (k / 3 % 4) {
          case 0:
            big += cat("\n      ; a", t, "(integer)");
            break;
          case 1:
            big += cat("\n      ; a", t, "(real, big)");
            break;
          case 2:
            big += cat("\n      ; a", t);
            break;
          default:
            big += cat("\n      ; a", t, "(char, char, tok)");
            break;
        }
        break;
      default:
        color += cat("\n      ; c", t);
        break;
    }
  }
  Parts p;
  p.body =
      cat("% Three domains with very many alternatives; tok also gets the token table.\n"
          "global domains\n",
          tok, "\n", big, "\n", color,
          "\nglobal predicates\n"
          "  scan(tok, big, color) - (i,o,i) (o,i,o) language c\n");
  return p;
}

// The parameter list length grows with the file, so that a cost that grows with the square of the
// list shows at the larger sizes.
Parts params(std::size_t n, std::size_t size) {
  constexpr std::array<std::string_view, 9> kDomains = {
      "integer", "real", "char", "symbol", "string", "shape", "ilist", "refint", "count"};
  constexpr std::size_t kPatterns = 16;  // flow patterns per predicate
  const std::size_t length = std::max<std::size_t>(4, size / 64);

  Parts p;
  std::string& b = p.body;
  b = "% Predicates with very long parameter lists and many flow patterns.\n"
      "global domains\n"
      "  shape = circle(real); square(real); none\n"
      "  ilist = integer*\n"
      "  refint = reference integer\n"
      "  count = integer\n"
      "global predicates\n";
  // Unit k is flow pattern k % kPatterns of predicate k / kPatterns.
  for (std::size_t j = 0; j * kPatterns < n; ++j) {
    const std::string pj = num(j);
    b += cat("  p", pj, "(");
    wrapped(b, length, ",", 12, "      ",
            [&](std::string& o, std::size_t q) { o += kDomains[(q + j) % kDomains.size()]; });
    b += ") -";
    const std::size_t patterns = std::min(kPatterns, n - j * kPatterns);
    for (std::size_t m = 0; m < patterns; ++m) {
      if (m != 0 && m % 2 == 0) b += ',';
      b += "\n      (";
      wrapped(b, length, ",", 40, "       ",
              [&](std::string& o, std::size_t q) { o += (q * 7 + m * 3 + j) % 5 < 2 ? "o" : "i"; });
      b += ')';
    }
    b += j % 2 == 0 ? std::string("\n    language c\n")
                    : cat("\n    language pascal as \"P", pj, "\"\n");
  }
  return p;
}

// Link k of the chain, reaching link k + 1.
std::string chain_link(std::size_t k) {
  const std::string c = cat("c", num(k)), next = cat("c", num(k + 1)), t = num(k);
  switch (k % 4) {
    case 0:
      return cat(c, " = reference ", next, "*");
    case 1:
      return cat(c, " = l", t, "(", next, "); e", t);
    case 2:
      return cat(c, " = s", t, "(", next, ", integer)");
    default:
      return cat(c, " = ", next, "+");
  }
}

Parts chains(std::size_t n) {
  Parts p;
  std::string& b = p.body;
  b = cat(
      "% One long chain of domains, each reaching the next. Its head is a reference domain, so\n"
      "% every link becomes one. The links are declared from the last to the first.\n"
      "global predicates\n"
      "  walk(c0) - (i) language c\n"
      "  last(c",
      num(n),
      ") - (o) language c\n"
      "global domains\n"
      "  c",
      num(n), " = integer\n");
  for (std::size_t k = n; k-- > 0;) b += cat("  ", chain_link(k), "\n");
  return p;
}

Parts comments(std::size_t n) {
  Parts p;
  std::string& b = p.body;
  b = "% Mostly comments and blank lines, with CR LF line ends.\r\n"
      "global domains\r\n";
  for (std::size_t k = 0; k < n; ++k) {
    const std::string t = num(k);
    b +=
        cat("% ----------------------------------------------------------------------\r\n"
            "% Section ",
            t,
            ": line comments, a nested block comment and blank lines stand\r\n"
            "% between the declarations.\r\n"
            "/* Block comment ",
            t,
            ". /* A nested one, with \"quotes\" and % signs, */\r\n"
            "   which mean nothing in here. */\r\n"
            "\t  \r\n"
            "\r\n"
            "  m",
            t, " = f", t, "(integer); g", t, "   % a comment after the declaration\r\n");
  }
  b += "\r\nglobal predicates\r\n  /* reaches every domain */ p(";
  wrapped(b, n, ",", 10, "    ", [](std::string& o, std::size_t k) { o += cat("m", num(k)); });
  b += ") - (";
  wrapped(b, n, ",", 20, "    ", [](std::string& o, std::size_t k) { o += k % 2 ? "o" : "i"; });
  b += ") language c\r\n";
  return p;
}

Parts synerr(std::size_t n) {
  Parts p = domains(n);
  p.tail = "clauses\n  all(X) :- true.\n";
  return p;
}

Parts make(Shape shape, std::size_t n, std::size_t size) {
  switch (shape) {
    case Shape::domains:
      return domains(n);
    case Shape::alts:
      return alts(n);
    case Shape::params:
      return params(n, size);
    case Shape::chains:
      return chains(n);
    case Shape::comments:
      return comments(n);
    case Shape::synerr:
      return synerr(n);
  }
  throw std::logic_error("unknown shape");
}

}  // namespace

std::span<const ShapeInfo> all_shapes() {
  return kShapes;
}

std::optional<ShapeInfo> find_shape(std::string_view name) {
  for (const ShapeInfo& s : kShapes) {
    if (s.name == name) return s;
  }
  return std::nullopt;
}

std::string make_input(Shape shape, std::size_t size) {
  if (size < 1024) throw std::invalid_argument("inputs have at least 1024 bytes");
  // The file grows with the number of units: take the most units that fit, then pad with
  // blank lines before the tail.
  std::size_t lo = 1, hi = size;
  if (make(shape, lo, size).size() > size) throw std::logic_error("one unit does not fit");
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (make(shape, mid, size).size() <= size) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  Parts p = make(shape, lo, size);
  std::string text = std::move(p.body);
  const std::size_t pad = size - text.size() - p.tail.size();
  for (std::size_t k = 0; k < pad; ++k) text += (k % 64 == 63 || k + 1 == pad) ? '\n' : ' ';
  text += p.tail;
  return text;
}

}  // namespace declgen::bench
