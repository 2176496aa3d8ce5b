// The server as an editor sees it: requests and their responses over the pipes, through the
// tests' own protocol client.
#include <gtest/gtest.h>

#include <string>

#include "client.h"

namespace {

using lsptest::Client;
using lsptest::json;

// Drives a real server process through a table of requests, one test per row. A row gives a
// method, its parameters and the expected response, and points at one of four small sources.
// Responds starts a server, opens that source, sends the request, compares the answer, then shuts
// the server down and checks its exit status. Positions in the table are counted by hand from
// those sources, so an edit to a source moves the expectations of the rows that use it. The
// placeholder $URI stands in both parameters and expectations until the test has chosen the
// document's address.
const std::string kUri = "file:///work/SHAPES.PRO";

// Lines counted from 0, as the protocol does.
const std::string kShapes =
    "global domains\n"                               // 0
    "  shape = circle(real) ; square(real)\n"        // 1
    "  shapes = shape*\n"                            // 2
    "global predicates\n"                            // 3
    "  area(shape, real) - (i,o) language c\n"       // 4
    "  total(shapes, integer) - (i,o) language c\n"  // 5
    "\n";                                            // 6

// Puts the document's address wherever $URI stands, both in values and, as in the changes of a
// rename, in member names: the work is done on the text, before it is parsed. The text is taken by
// value, so the strings of the table keep their placeholder.
std::string with_uri(std::string text, const std::string& uri) {
  // The search starts from the beginning after each replacement and ends when no placeholder is
  // left. The address must therefore not contain $URI itself, or the loop would find it again for
  // ever.
  for (std::size_t at; (at = text.find("$URI")) != std::string::npos;) text.replace(at, 4, uri);
  return text;
}

// A second document: a predicate with an external name, one of pascal with two flow patterns,
// one without language, a named database section, a domain no predicate reaches.
const std::string kCalls =
    "global domains\n"                                // 0
    "  colour = red ; green\n"                        // 1
    "  unused = u(integer)\n"                         // 2
    "global predicates\n"                             // 3
    "  fill(colour) - (i) language c as \"_Fill\"\n"  // 4
    "  move(integer) - (i), (o) language pascal\n"    // 5
    "  prolog_side(unused) - (i)\n"                   // 6
    "database - screen\n"                             // 7
    "  cursor(colour)\n";                             // 8

// A token domain and a synonym.
const std::string kTokens =
    "global domains\n"                          // 0
    "  tok = lpar ; rpar\n"                     // 1
    "  count = integer\n"                       // 2
    "global predicates\n"                       // 3
    "  next(tok, count) - (o,o) language c\n";  // 4

// A document that does not parse.
const std::string kBroken = "domains\n  d = f(integer)\n  e = (\n";

// One row of the table. Rows are written as aggregates, so the order of the members matters, and
// text comes last so that a row may leave it out.
struct Case {
  // Also becomes the last part of the test's name, with an underscore for what is not a letter or
  // digit. Two names that differ in punctuation alone would collide there.
  std::string name;
  std::string method;
  // Text rather than a parsed value, so that a row can also hold parameters of a wrong shape, such
  // as the array [1, 2] where an object is due.
  std::string params;  // "$URI" stands for the document's
  // Holds either a result or an error, as JSON text. Many rows name just the part they are about:
  // a hover row may give the start of the range and leave out the contents.
  std::string expect;  // what the response must have (lsptest::matches)
  // Points at one of the constants above, which live as long as the program. The test compares
  // this address, not the characters, to choose the document's URI.
  const std::string* text = &kShapes;
};

// The parameters of a request at a position, with `more` members.
std::string at(int line, int character, std::string more = "") {
  // The extra members are pasted in as they are, behind the position and before the last brace, so
  // they must bring their own leading comma. For example at(1, 2, R"(, "newName": "x")") gives the
  // members textDocument, position and newName side by side. A negative line passes through
  // unchanged, which one row relies on.
  return R"({"textDocument": {"uri": "$URI"}, "position": {"line": )" + std::to_string(line) +
         R"(, "character": )" + std::to_string(character) + "}" + more + "}";
}

const Case kCases[] = {
    {"hover on a domain shows its declaration and typedef", "textDocument/hover", at(1, 3),
     R"({"result": {"contents": {"kind": "plaintext",
                                 "value": "~shape = circle(real) ; square(real)\n"},
                    "range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 7}}}})"},
    {"hover on a domain shows its functor constants", "textDocument/hover", at(2, 12),
     R"({"result": {"contents": {"value": "~#define shape_circle\t\t1\n#define shape_square\t\t2\n\ntypedef\n  struct shape_struct {"}}})"},
    {"hover on a list domain shows its typedef", "textDocument/hover", at(2, 3),
     R"({"result": {"contents": {"value": "~} SHAPES;"}}})"},
    {"hover on a predicate shows its prototype", "textDocument/hover", at(4, 2),
     R"({"result": {"contents": {"value": "~void far cdecl area_0(SHAPE *shape,REAL *real);"}}})"},
    {"hover on a standard domain shows its C type", "textDocument/hover", at(5, 18),
     R"({"result": {"contents": {"value": "~#define INTEGER int"}}})"},
    {"hover on a functor names its domain", "textDocument/hover", at(1, 12),
     R"({"result": {"contents": {"value": "~functor 'circle'"}}})"},
    {"hover on a blank", "textDocument/hover", at(1, 8), R"({"result": null})"},
    {"hover past the last line", "textDocument/hover", at(99, 0), R"({"result": null})"},
    {"hover right after a name", "textDocument/hover", at(2, 16),
     R"({"result": {"range": {"start": {"line": 2, "character": 11}}}})"},
    {"hover past the end of a line is at its end", "textDocument/hover", at(2, 999),
     R"({"result": null})"},
    {"definition of a used domain", "textDocument/definition", at(4, 8),
     R"({"result": [{"uri": "$URI", "range": {"start": {"line": 1, "character": 2},
                                              "end": {"line": 1, "character": 7}}}]})"},
    {"definition of a standard domain", "textDocument/definition", at(4, 15),
     R"({"result": null})"},
    {"references with the declaration", "textDocument/references",
     at(1, 2, R"(, "context": {"includeDeclaration": true})"),
     R"({"result": [{"range": {"start": {"line": 1, "character": 2}}},
                   {"range": {"start": {"line": 2, "character": 11}}},
                   {"range": {"start": {"line": 4, "character": 7}}}]})"},
    {"references without the declaration", "textDocument/references",
     at(2, 12, R"(, "context": {"includeDeclaration": false})"),
     R"({"result": [{"range": {"start": {"line": 2, "character": 11}}},
                   {"range": {"start": {"line": 4, "character": 7}}}]})"},
    {"document symbols: the sections with their domains and predicates",
     "textDocument/documentSymbol", R"({"textDocument": {"uri": "$URI"}})",
     R"j({"result": [{"name": "global domains", "kind": 3,
                     "range": {"start": {"line": 0, "character": 0}, "end": {"line": 2, "character": 17}},
                     "children": [{"name": "shape", "kind": 23, "detail": "shape = circle(real) ; square(real)"},
                                  {"name": "shapes", "kind": 18}]},
                    {"name": "global predicates",
                     "children": [{"name": "area", "kind": 12, "detail": "area(shape, real) - (i,o) language c"},
                                  {"name": "total"}]}]})j"},
    {"completion of a parameter", "textDocument/completion", at(4, 9),
     R"({"result": {"$has": [{"label": "shape", "kind": 22}, {"label": "shapes"},
                             {"label": "integer", "kind": 25}, {"label": "bt_selector"}]}})"},
    {"completion right of =", "textDocument/completion", at(2, 11),
     R"({"result": {"$has": [{"label": "shape"}, {"label": "real"}]}})"},
    {"completion of a section keyword on a new line", "textDocument/completion", at(6, 0),
     R"({"result": [{"label": "domains", "kind": 14}, {"label": "predicates"}, {"label": "database"},
                   {"label": "global domains"}, {"label": "global predicates"},
                   {"label": "global database"}]})"},
    {"no completion in a flow pattern", "textDocument/completion", at(4, 23), R"({"result": []})"},
    {"no completion of a functor", "textDocument/completion", at(1, 26), R"({"result": []})"},
    {"rename over the declaration and every use", "textDocument/rename",
     at(2, 12, R"(, "newName": "Form")"),
     R"({"result": {"changes": {"$URI": [
         {"newText": "Form", "range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 7}}},
         {"newText": "Form", "range": {"start": {"line": 2, "character": 11}}},
         {"newText": "Form", "range": {"start": {"line": 4, "character": 7}}}]}}})"},
    {"rename refused: declared already", "textDocument/rename",
     at(1, 2, R"(, "newName": "SHAPES")"),
     R"({"error": {"code": -32803, "message": "~declared already, on line 3"}})"},
    {"rename refused: a standard domain's name", "textDocument/rename",
     at(1, 2, R"(, "newName": "real")"), R"({"error": {"code": -32803, "message": "~standard"}})"},
    {"rename refused: a keyword", "textDocument/rename", at(1, 2, R"(, "newName": "Domains")"),
     R"({"error": {"code": -32803, "message": "~is not a name"}})"},
    {"rename refused: not one name", "textDocument/rename", at(1, 2, R"(, "newName": "a b")"),
     R"({"error": {"code": -32803}})"},
    {"rename refused: a digit first", "textDocument/rename", at(1, 2, R"(, "newName": "2d")"),
     R"({"error": {"code": -32803}})"},
    {"rename refused: a character code page 437 lacks", "textDocument/rename",
     at(1, 2, R"(, "newName": "form€")"), R"({"error": {"code": -32803}})"},
    {"rename refused: a standard domain", "textDocument/rename",
     at(5, 18, R"(, "newName": "int2")"), R"({"error": {"code": -32803}})"},
    {"rename refused: a predicate", "textDocument/prepareRename", at(4, 3),
     R"({"error": {"code": -32803, "message": "~only a domain"}})"},
    {"prepare rename of a domain", "textDocument/prepareRename", at(4, 8),
     R"({"result": {"placeholder": "shape", "range": {"start": {"line": 4, "character": 7}}}})"},
    {"an unknown method", "textDocument/formatting", R"({"textDocument": {"uri": "$URI"}})",
     R"({"error": {"code": -32601}})"},
    {"a document never opened", "textDocument/hover",
     R"({"textDocument": {"uri": "file:///other.pro"}, "position": {"line": 0, "character": 0}})",
     R"({"error": {"code": -32602}})"},
    {"a position without a line", "textDocument/hover",
     R"({"textDocument": {"uri": "$URI"}, "position": {"character": 0}})",
     R"({"error": {"code": -32602}})"},
    {"a negative position", "textDocument/definition", at(-1, 0), R"({"error": {"code": -32602}})"},
    {"parameters that are no object", "textDocument/hover", "[1, 2]",
     R"({"error": {"code": -32602}})"},

    {"hover on a predicate with an external name", "textDocument/hover", at(4, 3),
     R"({"result": {"contents": {"value": "~In CALLS.C:\nvoid far cdecl _Fill(COLOUR *colour);\n"}}})",
     &kCalls},
    {"hover on a predicate with two flow patterns", "textDocument/hover", at(5, 3),
     R"({"result": {"contents": {"value": "~void far pascal move_0(INTEGER integer);\nvoid far pascal move_1(INTEGER *integer);\n"}}})",
     &kCalls},
    {"hover on a predicate without a language", "textDocument/hover", at(6, 3),
     R"({"result": {"contents": {"value": "~has no prototype for it"}}})", &kCalls},
    {"hover on a domain no predicate reaches", "textDocument/hover", at(2, 3),
     R"({"result": {"contents": {"value": "~CALLS.C declares nothing for it"}}})", &kCalls},
    {"hover on the name of a database section", "textDocument/hover", at(7, 12),
     R"({"result": {"contents": {"value": "~database - screen"}}})", &kCalls},
    {"document symbols of a database section", "textDocument/documentSymbol",
     R"({"textDocument": {"uri": "$URI"}})",
     R"j({"result": [{"name": "global domains"}, {"name": "global predicates"},
                    {"name": "database - screen", "children": [{"name": "cursor", "detail": "cursor(colour)"}]}]})j",
     &kCalls},
    {"references reach into a database section", "textDocument/references",
     at(1, 3, R"(, "context": {"includeDeclaration": false})"),
     R"({"result": [{"range": {"start": {"line": 4, "character": 7}}},
                   {"range": {"start": {"line": 8, "character": 9}}}]})",
     &kCalls},
    {"completion of a database predicate's parameter", "textDocument/completion", at(8, 9),
     R"({"result": {"$has": [{"label": "colour"}, {"label": "unused"}, {"label": "screen"}]}})",
     &kCalls},
    {"hover on tok shows its token table", "textDocument/hover", at(1, 3),
     R"({"result": {"contents": {"value": "~In TOKENS.C:\n#define tok_lpar\t\t1\n#define tok_rpar\t\t2\n\ntypedef\n  struct tok_struct {\n\tunsigned char fno;\n  } TOK;\n\n#define MAXTOKS 2\n\nstruct {\n\tSTRING strtok;\n\tint fno;\n} tokens[MAXTOKS] = {\n\t{\"\",tok_lpar},\n\t{\"\",tok_rpar}\n};\n"}}})",
     &kTokens},
    {"hover on a synonym", "textDocument/hover", at(4, 12),
     R"({"result": {"contents": {"value": "~In TOKENS.C:\ntypedef INTEGER\tCOUNT;\n"}}})",
     &kTokens},
    {"no hover while the file does not parse", "textDocument/hover", at(1, 3),
     R"({"result": null})", &kBroken},
    {"completion while the file does not parse", "textDocument/completion", at(1, 8),
     R"({"result": {"$has": [{"label": "d"}, {"label": "e"}, {"label": "integer"}]}})", &kBroken},
    {"no rename while the file does not parse", "textDocument/rename",
     at(1, 2, R"(, "newName": "x")"),
     R"({"error": {"code": -32803, "message": "~does not parse"}})", &kBroken},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case. A
// failure then shows the method and parameters, with $URI still unreplaced, in place of a dump of
// the object's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.method << " " << c.params;
}

// Has no state of its own: the client is a local of the test body, so no row sees a document or a
// setting left by another.
class Protocol : public ::testing::TestWithParam<Case> {};

// Runs once for each row. The order is fixed by the protocol: initialize, open, the request under
// test, shutdown, exit.
TEST_P(Protocol, Responds) {
  const Case& c = GetParam();
  Client client(DECLGEN_LSP_BIN);
  // Has to come before the document is opened, since a server not yet initialized drops
  // notifications and refuses requests.
  client.initialize();
  // The file name matters, because hover texts quote the C file made from it: calls.pro gives
  // CALLS.C, tokens.pro gives TOKENS.C. The other two sources, kShapes and kBroken, share the
  // default; a new source whose expectations name its C file needs a branch of its own.
  const std::string uri = c.text == &kCalls    ? "file:///work/calls.pro"
                          : c.text == &kTokens ? "file:///work/tokens.pro"
                                               : kUri;
  // The diagnostics this call returns are not looked at here; for kBroken the rows test what
  // requests get in spite of the errors.
  client.open(uri, *c.text);
  // Parameters and expectation are filled with the same address. The row for a document never
  // opened has a fixed address without the placeholder, so it stays unknown to the server.
  const json response = client.request(c.method, json::parse(with_uri(c.params, uri)));
  std::string why;
  // A mismatch is recorded without leaving the test, so the shutdown below still takes place and
  // its status is checked as well.
  EXPECT_TRUE(lsptest::matches(json::parse(with_uri(c.expect, uri)), response, why))
      << why << "\nresponse: " << response.dump(2);
  // Without this request, exit would end the server with status 1, as the lifecycle tests show.
  client.request("shutdown", nullptr);
  client.notify("exit", nullptr);
  // Catches a server that gave the right answer but broke down afterwards.
  EXPECT_EQ(client.wait_exit(), 0);
}

// GoogleTest accepts only letters, digits and underscores in the name of an instance, and the
// names must differ. "hover on a blank" becomes Cases/Protocol.Responds/hover_on_a_blank, which
// can be given to a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, Protocol, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (const char ch : info.param.name) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have for bytes above 127.
    n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return n;
});

}  // namespace
