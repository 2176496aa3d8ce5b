// The server's life and what a client or a file can throw at it: the order of initialize,
// shutdown and exit, broken framing and JSON, documents never opened, positions in both
// encodings, characters code page 437 lacks, files too large for declgen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client.h"

namespace {

using lsptest::Client;
using lsptest::json;

// Runs the server as a separate process and checks what it does over a whole session, not just in
// one answer. The tests send requests, notifications or raw bytes through the client, then compare
// responses and the messages the server sent unasked, which the client collects. Some tests also
// look at the exit status, and two read the process's memory use from /proc. Servers are not
// shared between tests, and tests that loop over cases start a new one for each, so a case cannot
// be disturbed by the state another left behind.
const std::string kUri = "file:///work/T.PRO";

// Parses the expectation and records a mismatch without ending the test, so later steps, such as
// the orderly end of the server, still run. The failure is reported at this line for all callers;
// the printed reason and message, and the traces in loops, tell which one it was.
void expect_like(const std::string& expected, const json& actual) {
  std::string why;
  EXPECT_TRUE(lsptest::matches(json::parse(expected), actual, why))
      << why << "\nactual: " << actual.dump(2);
}

// Asks about kUri, with line and character counted from 0, and returns the whole response, errors
// included. Tests also use it to learn whether the document is open: if not, the answer is error
// -32602.
json hover_at(Client& c, int line, int character) {
  return c.request("textDocument/hover",
                   {{"textDocument", {{"uri", kUri}}},
                    {"position", {{"line", line}, {"character", character}}}});
}

// The length counts bytes, not characters, as the protocol demands. "{}" becomes "Content-Length:
// 2", an empty line and the two bytes. The body is not checked, so broken JSON can be framed
// correctly.
std::string framed(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

TEST(Lifecycle, ShutdownThenExitEndsWithZero) {
  Client c(DECLGEN_LSP_BIN);
  // No encodings are offered here, so the server has to settle on UTF-16, the protocol's default.
  // Change 1 announces whole texts; changes by range are accepted all the same, as a test further
  // down shows.
  expect_like(R"({"result": {"capabilities": {"positionEncoding": "utf-16",
                                              "textDocumentSync": {"openClose": true, "change": 1}},
                             "serverInfo": {"name": "declgen-lsp"}}})",
              c.initialize());
  expect_like(R"({"result": null})", c.request("shutdown", nullptr));
  // After shutdown, requests are refused with -32600 (invalid request), in contrast to -32002
  // before initialize. The empty parameters do not matter: the refusal comes from the state of the
  // session.
  expect_like(R"({"error": {"code": -32600}})", c.request("textDocument/hover", json::object()));
  c.notify("exit", nullptr);
  EXPECT_EQ(c.wait_exit(), 0);
}

// The protocol makes the exit status depend on whether shutdown came first, so that an editor can
// tell an orderly end from an abrupt one.
TEST(Lifecycle, ExitWithoutShutdownEndsWithOne) {
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  c.notify("exit", nullptr);
  EXPECT_EQ(c.wait_exit(), 1);
}

// No exit is sent: the server has to notice by itself that its input has ended, and must not count
// that as an orderly end.
TEST(Lifecycle, EndOfInputWithoutExitEndsWithOne) {
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  EXPECT_EQ(c.wait_exit(), 1);
}

TEST(Lifecycle, BeforeInitializeRequestsFailAndNotificationsAreDropped) {
  Client c(DECLGEN_LSP_BIN);
  expect_like(R"({"error": {"code": -32002}})", c.request("textDocument/hover", json::object()));
  // A refused shutdown must not count either. If it did, the session would be over and the hover
  // below would get -32600 in place of -32602.
  expect_like(R"({"error": {"code": -32002}})", c.request("shutdown", nullptr));
  c.notify("textDocument/didOpen",
           {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", "x"}}}});
  c.initialize();
  // A second initialize is refused, and the session made by the first goes on.
  expect_like(R"({"error": {"code": -32600}})", c.request("initialize", json::object()));
  // The document before initialize was never opened.
  expect_like(R"({"error": {"code": -32602}})", hover_at(c, 0, 0));
  // The dropped didOpen must leave no trace, neither diagnostics nor a log message. The text after
  // the check is built just when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(c.notifications.empty()) << c.notifications.front().dump();
}

// Each broken message gets an error response or a log message, and the next good request is
// answered as if nothing had happened.
struct Broken {
  const char* name;
  // Sent as it stands, so a case has to bring its own header, whether a correct one from framed()
  // or a broken one.
  std::string bytes;
  // Matched against the one message that arrives besides the answer to shutdown. A case with
  // nothing here demands that the server stays silent.
  const char* expect;  // the error response or the log message it gets
};

TEST(Robustness, BrokenMessagesAreAnsweredAndLeaveTheServerWorking) {
  // Several cases leave bytes behind that directly precede the header of the next request. With a
  // Content-Length of 10 the body is {"jsonrpc" and gives a parse error; the rest, which holds the
  // word exit, must neither end the server nor hide the request after it. The deep nesting is
  // balanced and so well-formed JSON, hence -32600 and not the -32700 of a parse error; at 100000
  // levels, a parser that recursed once per level could run out of stack.
  const Broken cases[] = {
      {"not JSON", framed("{\"jsonrpc\": \"2.0\", \"id\": 1,"),
       R"({"id": null, "error": {"code": -32700}})"},
      {"not an object", framed("[1, 2, 3]"), R"({"id": null, "error": {"code": -32600}})"},
      {"an id that is an object", framed(R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})"),
       R"({"id": null, "error": {"code": -32600}})"},
      {"no method", framed(R"({"jsonrpc":"2.0","id":7})"),
       R"({"id": 7, "error": {"code": -32600}})"},
      {"a method that is no string", framed(R"({"jsonrpc":"2.0","id":8,"method":5})"),
       R"({"id": 8, "error": {"code": -32600}})"},
      {"deep nesting", framed(std::string(100000, '[') + std::string(100000, ']')),
       R"({"id": null, "error": {"code": -32600}})"},
      {"invalid UTF-8", framed("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"\xff\"}"),
       R"({"id": null, "error": {"code": -32700}})"},
      {"no Content-Length", "Content-Type: application/vscode-jsonrpc\r\n\r\n{}",
       R"({"method": "window/logMessage", "params": {"type": 1, "message": "~Content-Length"}})"},
      {"a Content-Length that is no number", "Content-Length: twelve\r\n\r\n",
       R"({"method": "window/logMessage", "params": {"message": "~not a number"}})"},
      {"a Content-Length too short",
       "Content-Length: 10\r\n\r\n{\"jsonrpc\":\"2.0\",\"method\":\"exit\"}",
       R"({"id": null, "error": {"code": -32700}})"},
      {"a header line of a megabyte", std::string(1 << 20, 'x') + "\r\n\r\n",
       R"({"method": "window/logMessage", "params": {"message": "~longer than the limit"}})"},
      {"an unknown notification", framed(R"({"jsonrpc":"2.0","method":"custom/thing"})"), ""},
      {"a change of a document never opened",
       framed(
           R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///x","version":2},"contentChanges":[{"text":""}]}})"),
       R"({"method": "window/logMessage", "params": {"message": "~not open"}})"},
      {"a close of a document never opened",
       framed(
           R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///x"}}})"),
       R"({"method": "window/logMessage", "params": {"message": "~not open"}})"},
      {"an open without text",
       framed(
           R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///x"}}})"),
       R"({"method": "window/logMessage", "params": {"message": "~no text"}})"},
      {"a response to a request never sent", framed(R"({"jsonrpc":"2.0","id":99,"result":{}})"),
       ""},
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.name);
    Client c(DECLGEN_LSP_BIN);
    c.initialize();
    ASSERT_TRUE(c.send_raw(b.bytes));
    // Shutdown serves as the good request that follows the broken bytes. Whatever the server sent
    // before this answer, error responses with an id of null, 7 or 8 included, has been gathered
    // in notifications by now.
    const json answer = c.request("shutdown", nullptr);
    expect_like(R"({"result": null})", answer);
    if (*b.expect != '\0') {
      // Exactly one: a server that lost its place in the stream would complain more than once. The
      // assertion also guards the index in the next line.
      ASSERT_EQ(c.notifications.size(), 1u);
      expect_like(b.expect, c.notifications[0]);
    } else {
      EXPECT_TRUE(c.notifications.empty()) << c.notifications[0].dump();
    }
    c.notify("exit", nullptr);
    EXPECT_EQ(c.wait_exit(), 0);
  }
}

// A body of hundreds of megabytes is skipped as it comes, not held.
TEST(Robustness, HugeBodyIsSkipped) {
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  // 314572800 bytes, which still fits an unsigned int of 32 bits.
  const std::size_t size = 300u << 20;
  ASSERT_TRUE(c.send_raw("Content-Length: " + std::to_string(size) + "\r\n\r\n"));
  const std::string chunk(1 << 20, ' ');
  // The size is a multiple of the chunk, so 300 chunks end exactly with the body. One byte more
  // would be read as the start of the next header.
  for (std::size_t sent = 0; sent < size; sent += chunk.size()) ASSERT_TRUE(c.send_raw(chunk));
  expect_like(R"({"result": null})", c.request("shutdown", nullptr));
  ASSERT_EQ(c.notifications.size(), 1u);
  expect_like(R"({"method": "window/logMessage", "params": {"message": "~was skipped"}})",
              c.notifications[0]);
  // Has to be read while the process is still there, so before exit is sent. The /proc file system
  // ties this check to Linux.
  std::ifstream status("/proc/" + std::to_string(c.pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // VmHWM is the peak of resident memory, not the present amount, so a body that was held and
    // freed again would show as well.
    if (line.rfind("VmHWM:", 0) == 0) {
      // The text after the label looks like "   5120 kB"; stol skips the blanks and stops at the
      // unit. The bound is 100 MB against a body of 300 MB.
      EXPECT_LT(std::stol(line.substr(6)), 100 * 1024) << line;  // kB: far below the body
    }
  }
  c.notify("exit", nullptr);
  EXPECT_EQ(c.wait_exit(), 0);
}

// Input that ends inside a message, however it is cut, ends the server with status 1.
TEST(Robustness, InputCutShortEndsTheServer) {
  // The cuts fall after the header, inside the body and inside the header line. The last length
  // has 23 digits, more than 64 bits can hold: it must neither wrap around to a small number nor
  // crash the server.
  for (const std::string cut :
       {"Content-Length: 50\r\n\r\n", "Content-Length: 50\r\n\r\n{\"js", "Content-Length: 5",
        "Content-Length: 99999999999999999999999\r\n\r\n"}) {
    SCOPED_TRACE(cut);
    Client c(DECLGEN_LSP_BIN);
    c.initialize();
    ASSERT_TRUE(c.send_raw(cut));
    // Neither shutdown nor exit was sent, so an end by itself is status 1 here, as for input that
    // ends between messages.
    EXPECT_EQ(c.wait_exit(), 1);
  }
}

// "/*" ö and an emoji "*/" before a domain that is not declared: the emoji is one character
// code page 437 lacks, the name after it is where the editor sees it, in either encoding.
TEST(Positions, BothEncodingsAndCharactersCodePage437Lacks) {
  // The second line is where the encodings differ: ö takes two bytes but one UTF-16 unit, the
  // emoji four bytes but two units. So the emoji covers 4 to 8 in UTF-8 and 3 to 5 in UTF-16, and
  // "reel" starts at 17 or at 14.
  const std::string text = "domains\n/*\xc3\xb6\xf0\x9f\x98\x80*/ d = f(reel)\n";
  struct Encoding {
    const char* offered;
    // What the server must announce. UTF-32 is not taken when offered alone; the server then falls
    // back to UTF-16, which the protocol lets it assume of every client.
    const char* chosen;
    int emoji_start, emoji_end, reel;
  };
  for (const Encoding& e :
       {Encoding{"utf-8", "utf-8", 4, 8, 17}, Encoding{"utf-32", "utf-16", 3, 5, 14}}) {
    SCOPED_TRACE(e.chosen);
    Client c(DECLGEN_LSP_BIN);
    expect_like(
        std::string(R"({"result": {"capabilities": {"positionEncoding": ")") + e.chosen + R"("}}})",
        c.initialize({{"general", {{"positionEncodings", {e.offered}}}}}));
    const json diagnostics = c.open(kUri, text);
    // A range within one line as JSON text. As in the protocol, the end is the position after the
    // last character, so "reel" runs from its start to start + 4.
    const auto r = [](int line, int from, int to) {
      return "{\"start\": {\"line\": " + std::to_string(line) +
             ", \"character\": " + std::to_string(from) +
             "}, \"end\": {\"line\": " + std::to_string(line) +
             ", \"character\": " + std::to_string(to) + "}}";
    };
    expect_like(R"({"params": {"uri": ")" + kUri + R"(", "version": 1, "diagnostics": [
                   {"severity": 1, "range": )" +
                    r(1, e.emoji_start, e.emoji_end) + R"(,
                    "message": "~(U+1F600) is not in code page 437"},
                   {"severity": 2, "range": )" +
                    r(1, e.reel, e.reel + 4) + R"(,
                    "message": "'reel' is used as a domain, but is neither declared nor a standard domain; did you mean the standard domain 'real'?"}]}})",
                diagnostics);
    // A name that is not declared still gets a hover, and its range must agree with the one in the
    // diagnostics.
    expect_like(R"({"result": {"range": )" + r(1, e.reel, e.reel + 4) + "}}",
                hover_at(c, 1, e.reel + 1));
    // A position inside the code units of one character is that character.
    expect_like(R"({"result": {"range": )" + r(1, e.reel, e.reel + 4) + "}}",
                hover_at(c, 1, e.reel + 4));
  }
}

TEST(Diagnostics, SizeLimitOfDeclgen) {
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  const std::string head = "domains\n% ";
  // The head has 10 bytes and the line end one, so 65508 letters fill the file up to 65519 bytes,
  // the largest size accepted. They stand behind a percent sign, in a comment, and thus cause no
  // diagnostics of their own.
  std::string fits = head + std::string(65519 - head.size() - 1, 'x') + "\n";
  ASSERT_EQ(fits.size(), 65519u);
  expect_like(R"({"params": {"diagnostics": []}})", c.open(kUri, fits));
  // One letter more makes 65520 bytes. A notification has no response, so the test waits for the
  // diagnostics published for version 2.
  c.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                      {"contentChanges", {{{"text", fits + "y"}}}}});
  expect_like(R"({"params": {"version": 2, "diagnostics": [{"severity": 1,
                 "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 1}},
                 "message": "the file has 65520 bytes: declgen reads files shorter than 65520 bytes"}]}})",
              c.notification("textDocument/publishDiagnostics"));
  // Characters, not UTF-8 bytes, count: a file of "ö" is one byte each for declgen.
  std::string national = head;
  while (national.size() < 30000) national += "% \xc3\xb6\xc3\xb6\xc3\xb6\n";
  expect_like(R"({"params": {"diagnostics": []}})", c.open("file:///work/U.PRO", national));
}

// Notes go with their warning as related information, or into its message for a client that
// takes no related information; errors end the list, over the token they point at.
TEST(Diagnostics, NotesSeveritiesAndRanges) {
  // Two problems of different kinds: d is declared twice, a warning, and the flow pattern (x) does
  // not fit, an error. In the last line the opening parenthesis of the pattern is character 9, and
  // the error covers just that token.
  const std::string text =
      "domains\n  d = integer\n  d = real\nglobal predicates\n  p(d) - (x) language c\n";
  for (const bool related : {true, false}) {
    SCOPED_TRACE(related);
    Client c(DECLGEN_LSP_BIN);
    c.initialize({{"textDocument", {{"publishDiagnostics", {{"relatedInformation", related}}}}}});
    const json d = c.open(kUri, text);
    const std::string warning =
        R"({"severity": 2, "source": "declgen", "code": "duplicate-domain",
            "range": {"start": {"line": 2, "character": 2}, "end": {"line": 2, "character": 3}},
            "message": )" +
        std::string(
            related ? R"("'d' declared again as a domain",
              "relatedInformation": [{"message": "'d' first declared here",
                "location": {"uri": ")" +
                          kUri + R"(",
                  "range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 3}}}}]})"
                    : R"("'d' declared again as a domain\n2:3: note: 'd' first declared here"})");
    expect_like(R"({"params": {"diagnostics": [)" + warning + R"j(,
                   {"severity": 1, "message": "flow pattern (x) does not fit predicate p(d)",
                    "range": {"start": {"line": 4, "character": 9}, "end": {"line": 4, "character": 10}}}]}})j",
                d);
  }
}

TEST(Documents, ChangesWholeAndRangedAndClose) {
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  expect_like(R"({"params": {"diagnostics": [{"message": "~'reel'"}]}})",
              c.open(kUri, "domains\n  d = f(reel)\n"));
  // Whole text.
  c.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                      {"contentChanges", {{{"text", "domains\n  d = f(rel)\n"}}}}});
  expect_like(R"({"params": {"version": 2, "diagnostics": [{"message": "~'rel'"}]}})",
              c.notification("textDocument/publishDiagnostics"));
  // A range, after a character of two UTF-16 units.
  c.notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 3}}},
       {"contentChanges",
        {{{"range",
           {{"start", {{"line", 0}, {"character", 7}}}, {"end", {{"line", 0}, {"character", 7}}}}},
          {"text", " /*\xf0\x9f\x98\x80*/"}},
         {{"range",
           {{"start", {{"line", 1}, {"character", 9}}}, {"end", {{"line", 1}, {"character", 9}}}}},
          {"text", "e"}}}}});
  // Both changes came in one notification and apply in turn, the second to the result of the
  // first. In "  d = f(rel)" character 9 is the first e, so inserting another there makes "reel",
  // which starts at 8. The single set of diagnostics for version 3 shows both.
  expect_like(R"({"params": {"version": 3, "diagnostics": [{"message": "~U+1F600"},
                 {"message": "~'reel' is used", "range": {"start": {"line": 1, "character": 8}}}]}})",
              c.notification("textDocument/publishDiagnostics"));
  // The declaration quoted in the hover comes from the edited text too, not just the diagnostics.
  expect_like(R"j({"result": {"contents": {"value": "~d = f(reel)"}}})j", hover_at(c, 1, 3));
  c.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  // Closing publishes an empty list, since otherwise the editor would go on showing the problems
  // of a document the server no longer has.
  expect_like(R"({"params": {"uri": ")" + kUri + R"(", "diagnostics": []}})",
              c.notification("textDocument/publishDiagnostics"));
  expect_like(R"({"error": {"code": -32602}})", hover_at(c, 1, 3));
}

}  // namespace

namespace {

// The warnings are chosen as declgen's -Wname and -Wno-name choose them.
TEST(Diagnostics, WarningsChosenAtInitialize) {
  Client c(DECLGEN_LSP_BIN);
  // Sent as a plain request because the options stand beside the capabilities, while initialize()
  // of the client is given the capabilities alone.
  c.request("initialize",
            {{"capabilities", json::object()},
             {"initializationOptions", {{"warnings", {"no-undeclared-domain", "no-such"}}}}});
  // An unknown name is reported as a log message of type 2, a warning, and does not make
  // initialize fail; the valid name beside it still takes effect, as the next check shows.
  expect_like(
      R"({"method": "window/logMessage", "params": {"type": 2, "message": "~\"no-such\""}})",
      c.notification("window/logMessage"));
  // The use of reel would give an undeclared-domain warning by default. With that one turned off,
  // the second declaration of d is what remains.
  expect_like(R"({"params": {"diagnostics": [{"code": "duplicate-domain"}]}})",
              c.open(kUri, "domains\n  d = f(reel)\n  d = g\n"));
}

}  // namespace

namespace {

// Present resident memory in kB, or -1 when the process has no such entry. Unlike the peak read
// for the huge body, this can also fall, so it shows what is kept and not what was needed for a
// moment.
long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Each open document holds its text; only the few used last keep their translation too, and
// the others are translated again when a request needs them. So memory grows by a text for each
// document more, and not with the changes made. (Not under the sanitizers, whose quarantine
// keeps what is freed.)
TEST(Documents, MemoryGrowsByTextsNotTranslations) {
#ifdef DECLGEN_SANITIZE
  GTEST_SKIP() << "the sanitizers keep freed memory";
#endif
  // A chain of domains, in which d0 refers to d1, d1 to d2 and so on, until the text is just past
  // 64000 bytes. A line is far shorter than the gap to the size limit, so the last one cannot
  // overshoot it.
  std::string text = "global domains\n";
  for (int i = 0; text.size() < 64000; ++i) {
    text += "  d" + std::to_string(i) + " = f(integer, d" + std::to_string(i + 1) + ") ; g\n";
  }
  // The predicate uses d0 and through it the whole chain. Without it nothing would be declared in
  // C for these domains, and the translations would be too small to show up in the measurement.
  text += "global predicates\n  p(d0) - (i) language c\n";
  // At 65520 bytes or more the server would report the size instead of translating, and the test
  // would measure nothing of interest.
  ASSERT_LT(text.size(), 65520u);
  Client c(DECLGEN_LSP_BIN);
  c.initialize();
  const auto uri = [](int i) { return "file:///m/D" + std::to_string(i) + ".PRO"; };
  const auto hover = [&](int i) {
    // A hover makes the C text too.
    return c.request("textDocument/hover", {{"textDocument", {{"uri", uri(i)}}},
                                            {"position", {{"line", 1}, {"character", 3}}}});
  };
  // Opens the documents from the first number up to but not including the second, with a hover
  // after each, so that the C text has been made for all of them before memory is measured.
  const auto open = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      c.open(uri(i), text);
      hover(i);
    }
  };
  open(0, 10);
  // The baseline. It already contains the server itself and the translations it keeps, so that the
  // difference to the next figure is due to the further documents.
  const long ten = resident_kb(c.pid());
  open(10, 40);
  const long forty = resident_kb(c.pid());
  // Allows 400 kB for each of the 30 documents, 12000 kB in all: several times a text of 64 KB, to
  // leave room for the allocator and bookkeeping.
  EXPECT_LT(forty - ten, 30 * 400) << "kB for 30 documents of 64 KB more, " << ten << " kB for 10";
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 40; ++i) {
      // Versions go on from the 1 used at opening. Each round adds as many blanks at the end as
      // its number, so the size hardly changes and growth in memory cannot be put down to longer
      // texts.
      c.notify("textDocument/didChange",
               {{"textDocument", {{"uri", uri(i)}, {"version", round + 2}}},
                {"contentChanges", {{{"text", text + std::string(round, ' ')}}}}});
      // Waiting here keeps changes from piling up in the pipe, and makes sure the server has dealt
      // with them all before the last measurement.
      c.notification("textDocument/publishDiagnostics");
      hover(i);
    }
  }
  const long changed = resident_kb(c.pid());
  // Leaves a fifth and 8 MB for fragmentation: from 20000 kB the limit would be 32192 kB. After
  // 200 changes, a server that kept old texts or translations would go well beyond it.
  EXPECT_LT(changed, forty + forty / 5 + 8192)
      << "kB after 5 changes of each of the 40, " << forty << " kB before";
  // The first document, translated again, answers as before.
  expect_like(R"({"result": {"contents": {"value": "~d0 = f(integer, d1) ; g"}}})", hover(0));
}

}  // namespace

namespace {

// As on standard error, only the first few uses of one undeclared name are shown, and a note
// counts the rest.
TEST(Diagnostics, RepeatsOfOneNameAreSummedUp) {
  Client c(DECLGEN_LSP_BIN);
  // With related information accepted, the count of the rest arrives as an object of its own,
  // whose place can be checked apart from the message.
  c.initialize({{"textDocument", {{"publishDiagnostics", {{"relatedInformation", true}}}}}});
  std::string text = "domains\n";
  for (int i = 0; i < 6; ++i) text += "  d" + std::to_string(i) + " = f(reel)\n";
  expect_like(R"({"params": {"diagnostics": [
                   {"range": {"start": {"line": 1, "character": 9}}},
                   {"range": {"start": {"line": 2, "character": 9}}},
                   {"range": {"start": {"line": 3, "character": 9}},
                    "relatedInformation": [{"message": "3 more uses of 'reel' not shown",
                      "location": {"range": {"start": {"line": 4, "character": 9}}}}]}]}})",
              c.open(kUri, text));
}

}  // namespace
