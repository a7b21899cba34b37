// The FTP probe against a scripted server: exact dialogues, multi-line
// replies, a passive reply that names another address.
#include <gtest/gtest.h>

#include "ftp/ftp_probe.h"
#include "support/script_server.h"

namespace orvi {
namespace {

using test::ScriptServer;

struct Script {
  std::string listing;               // sent on the data connection
  std::string pasvAddress = "127,0,0,1";
  std::string passReply = "230 Logged in\r\n";
  bool multiLineGreeting = false;
  bool dripGreeting = false;  // a long greeting, a byte every 200 ms (40 s in all)
};

// A small FTP server: greeting, USER, PASS, TYPE, CWD, PASV, LIST.
ScriptServer::Handler FtpScript(Script script) {
  return [script](ScriptServer::Conn& c) {
    if (script.dripGreeting) c.SendSlowly("220 " + std::string(200, 'x') + "\r\n", 1, 200);
    else c.Send(script.multiLineGreeting ? "220-Welcome\r\n220-to the\r\n server\r\n220 ready\r\n"
                                         : "220 ready\r\n");
    uint16_t dataPort = 0;
    int listener = ListenLoopback(dataPort);
    for (std::string line = c.ReadLine(); !line.empty(); line = c.ReadLine()) {
      if (line.starts_with("USER")) c.Send("331 Password please\r\n");
      else if (line.starts_with("PASS")) c.Send(script.passReply);
      else if (line.starts_with("TYPE")) c.Send("200 Type set\r\n");
      else if (line.starts_with("CWD")) c.Send(line == "CWD /missing" ? "550 No\r\n" : "250 Ok\r\n");
      else if (line.starts_with("PASV")) {
        c.Send("227 Entering Passive Mode (" + script.pasvAddress + "," +
               std::to_string(dataPort / 256) + "," + std::to_string(dataPort % 256) + ")\r\n");
      } else if (line.starts_with("LIST")) {
        int data = ::accept(listener, nullptr, nullptr);
        c.Send("150 Here it comes\r\n");
        SendAll(data, script.listing);
        CloseSocket(data);
        c.Send("226 Done\r\n");
      } else {
        c.Send("502 No\r\n");
      }
    }
    CloseSocket(listener);
  };
}

struct Outcome {
  bool ok;
  int64_t size;
  std::string date;
};

Outcome Probe(const std::string& url, int timeoutSeconds = 10) {
  SocketSlot slot;
  Outcome out{false, -1, "unchanged"};
  out.ok = ProbeFtpFile(url, slot, out.size, out.date, timeoutSeconds);
  EXPECT_EQ(slot.Get(), kInvalidSocket);  // the control connection is closed
  return out;
}

std::string Url(const ScriptServer& server, const std::string& path) {
  return "ftp://127.0.0.1:" + std::to_string(server.port()) + path;
}

TEST(FtpProbeScripted, DialogueAndListingForms) {
  ScriptServer server(FtpScript({"-rw-r--r--   1 owner group   123456 Jan 01 12:00 file.zip\r\n"}));
  Outcome out = Probe(Url(server, "/pub/file.zip"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.size, 123456);
  EXPECT_EQ(out.date, "Jan 01 12:00");
  std::vector<std::string> dialogue = server.Requests();
  EXPECT_EQ(dialogue, (std::vector<std::string>{"USER anonymous", "PASS orvi@orvi", "TYPE A",
                                                "CWD /pub", "PASV", "LIST file.zip"}));
}

TEST(FtpProbeScripted, YearFormDirectoriesAndMultiLineReplies) {
  Script year{"-rw-r--r--   1 owner group   123456 Jan 01  2002 file.zip\r\n"};
  year.multiLineGreeting = true;
  ScriptServer a(FtpScript(year));
  Outcome out = Probe(Url(a, "/pub/file.zip"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.date, "Jan 01  2002");

  ScriptServer b(FtpScript({"drwxr-xr-x   2 owner group   4096 Jan 01 12:00 folder\r\n"}));
  out = Probe(Url(b, "/pub/folder"));
  EXPECT_TRUE(out.ok);  // a directory is found too
  EXPECT_EQ(out.size, 0);
  EXPECT_EQ(out.date, "");
}

TEST(FtpProbeScripted, FailuresEndTheProbe) {
  ScriptServer empty(FtpScript({""}));  // no CR LF in the listing
  EXPECT_FALSE(Probe(Url(empty, "/pub/file.zip")).ok);
  ScriptServer noEnd(FtpScript({"-rw-r--r-- 1 o g 5 Jan 01 12:00 f"}));
  EXPECT_FALSE(Probe(Url(noEnd, "/pub/f")).ok);
  ScriptServer missing(FtpScript({"x\r\n"}));
  EXPECT_FALSE(Probe(Url(missing, "/missing/file.zip")).ok);
  Script refused{"x\r\n"};
  refused.passReply = "530 Login incorrect\r\n";
  ScriptServer login(FtpScript(refused));
  EXPECT_FALSE(Probe("ftp://bob:bad@127.0.0.1:" + std::to_string(login.port()) + "/p/f").ok);
  // Anonymous logins go on whatever PASS answers.
  ScriptServer anonymous(FtpScript(refused));
  EXPECT_TRUE(Probe(Url(anonymous, "/p/f")).ok);
  EXPECT_FALSE(Probe("ftp://no-such-host.invalid/pub/f").ok);
}

TEST(FtpProbeScripted, TheDataConnectionGoesToTheControlPeer) {
  // The reply names an address on another network; the probe must not go there.
  Script elsewhere{"-rw-r--r--   1 owner group   77777 Feb 02 02:02 f.zip\r\n"};
  elsewhere.pasvAddress = "10,255,255,1";
  ScriptServer server(FtpScript(elsewhere));
  Outcome out = Probe(Url(server, "/pub/f.zip"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.size, 77777);
}

TEST(FtpProbeScripted, AFileAtTheRootIsListedFromSlash) {
  ScriptServer server(FtpScript({"-rw-r--r--   1 owner group   4242 Mar 03 03:03 root.zip\r\n"}));
  EXPECT_TRUE(Probe(Url(server, "/root.zip")).ok);
  EXPECT_EQ(server.Requests()[3], "CWD /");
}

// The link's path is percent-encoded; the commands carry the names.
TEST(FtpProbeScripted, PathAndNameAreDecodedBeforeTheCommands) {
  ScriptServer server(FtpScript({"-rw-r--r--   1 o g   5368709120 Jan 01 12:00 space name.zip\r\n"}));
  Outcome out = Probe(Url(server, "/my%20dir/space%20name.zip"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.size, INT64_C(5368709120));  // past 32 bits, whole
  std::vector<std::string> dialogue = server.Requests();
  ASSERT_EQ(dialogue.size(), 6u);
  EXPECT_EQ(dialogue[3], "CWD /my dir");
  EXPECT_EQ(dialogue[5], "LIST space name.zip");
}

// An encoded line end would smuggle a command of its own: such a link is
// refused before anything is sent.
TEST(FtpProbeScripted, AnEncodedLineEndIsNoCommand) {
  ScriptServer server(FtpScript({"x\r\n"}));
  for (const char* path : {"/d/a%0D%0ADELE%20x.zip", "/d%0Ax/f.zip", "/d/a%0Db"}) {
    EXPECT_FALSE(Probe(Url(server, path)).ok) << path;
  }
  for (const std::string& line : server.Requests()) EXPECT_FALSE(line.starts_with("DELE")) << line;
}

// Each byte of the greeting comes inside the receive time-out, but the whole
// probe still ends by its deadline.
TEST(FtpProbeScripted, ADrippingServerCannotHoldTheProbe) {
  Script drip{"-rw-r--r-- 1 o g 5 Jan 01 12:00 f\r\n"};
  drip.dripGreeting = true;
  ScriptServer server(FtpScript(drip));
  EXPECT_FALSE(Probe(Url(server, "/pub/f"), 1).ok);
}

// A break ends the probe whether it waits on the control connection (for the
// reply to USER) or on the data connection (for the listing).
TEST(FtpProbeScripted, ABreakFromAnotherThreadEndsAWait) {
  for (bool duringList : {false, true}) {
    std::atomic<bool> waiting{false};
    std::atomic<bool> dataClosedByClient{false};
    std::atomic<bool> listEnded{false};
    ScriptServer server([&](ScriptServer::Conn& c) {
      c.Send("220 ready\r\n");
      uint16_t dataPort = 0;
      int listener = ListenLoopback(dataPort);
      for (std::string line = c.ReadLine(); !line.empty(); line = c.ReadLine()) {
        if (!duringList || line.starts_with("USER")) {
          if (!duringList) break;
          c.Send("331 Password please\r\n");
        } else if (line.starts_with("PASV")) {
          c.Send("227 Entering Passive Mode (127,0,0,1," + std::to_string(dataPort / 256) + "," +
                 std::to_string(dataPort % 256) + ")\r\n");
        } else if (line.starts_with("LIST")) {
          int data = ::accept(listener, nullptr, nullptr);
          c.Send("150 Here it comes\r\n");
          SetSocketTimeouts(data, 30000);
          waiting = true;
          char byte;
          dataClosedByClient = Receive(data, &byte, 1).bytes == 0;  // the listing never comes
          listEnded = true;
          CloseSocket(data);
          break;
        } else {
          c.Send("200 Ok\r\n");
        }
      }
      if (!duringList) waiting = true;
      c.HoldUntilClosed();
      CloseSocket(listener);
    });
    SocketSlot slot;
    int64_t size = 0;
    std::string date;
    bool ok = true;
    std::thread probe([&] { ok = ProbeFtpFile(Url(server, "/a/b"), slot, size, date, 60); });
    while (!waiting) std::this_thread::yield();
    slot.Break();
    probe.join();
    // The server sees the hang-up on its own thread, a moment later.
    while (duringList && !listEnded) std::this_thread::yield();
    EXPECT_FALSE(ok);
    EXPECT_EQ(dataClosedByClient.load(), duringList);
    EXPECT_EQ(slot.Get(), kInvalidSocket);
  }
}

}  // namespace
}  // namespace orvi
