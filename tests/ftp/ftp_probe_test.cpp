#include "ftp/ftp_probe.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(FtpAddress, AnonymousDefaultsNamedUsersAndDecodedNames) {
  struct {
    const char *link, *user, *password, *host;
    int port;
    const char *path, *folder, *fileName;
  } cases[] = {
      {"ftp://ftp.example.com/pub/file.zip", "anonymous", "orvi@orvi", "ftp.example.com", 21, "/pub/file.zip",
       "/pub", "file.zip"},
      {"ftp://bob:s3cret@10.0.0.1:2121/a/b/c.rar", "bob", "s3cret", "10.0.0.1", 2121, "/a/b/c.rar", "/a/b",
       "c.rar"},
      {"ftp://host", "anonymous", "orvi@orvi", "host", 21, "/", "", ""},
      // An at sign only in the path is no login.
      {"ftp://host/x@y/file", "anonymous", "orvi@orvi", "host", 21, "/x@y/file", "/x@y", "file"},
      // The server knows names, not their percent-encoded form; an encoded
      // "/" stays inside its name.
      {"ftp://h/sub/space%20name.zip", "anonymous", "orvi@orvi", "h", 21, "/sub/space%20name.zip", "/sub",
       "space name.zip"},
      {"ftp://h/my%20dir/a%2Fb%25.zip", "anonymous", "orvi@orvi", "h", 21, "/my%20dir/a%2Fb%25.zip", "/my dir",
       "a/b%.zip"},
      {"ftp://h/d/100%.zip", "anonymous", "orvi@orvi", "h", 21, "/d/100%.zip", "/d", "100%.zip"},
      {"ftp://h/d/nul%00.zip", "anonymous", "orvi@orvi", "h", 21, "/d/nul%00.zip", "/d", "nul%00.zip"},
  };
  for (const auto& c : cases) {
    FtpAddress a = ParseFtpAddress(c.link);
    EXPECT_EQ((std::vector<std::string>{a.user, a.password, a.host, std::to_string(a.port), a.path, a.folder,
                                        a.fileName}),
              (std::vector<std::string>{c.user, c.password, c.host, std::to_string(c.port), c.path, c.folder,
                                        c.fileName}));
  }
  // Oversized parts are cut, never overflow.
  FtpAddress a = ParseFtpAddress("ftp://" + std::string(100, 'u') + ":" + std::string(100, 'p') + "@" +
                                 std::string(200, 'h') + "/" + std::string(600, 'f'));
  EXPECT_EQ(a.user.size(), 79u);
  EXPECT_EQ(a.password.size(), 79u);
  EXPECT_EQ(a.host.size(), 119u);
  EXPECT_LE(a.path.size(), 499u);
  EXPECT_NO_THROW(ParseFtpAddress("ftp"));
  EXPECT_NO_THROW(ParseFtpAddress(""));
}

TEST(FtpListing, UnixLines) {
  struct {
    const char* line;
    int64_t size;
    const char *date, *name;
    bool directory = false;
  } cases[] = {
      {"-rw-r--r--   1 owner group   123456 Jan 01 12:00 file.zip", 123456, "Jan 01 12:00", "file.zip"},
      {"-rw-r--r--   1 owner group   123456 Jan 01  2002 file.zip", 123456, "Jan 01  2002", "file.zip"},
      // Numeric owners: the link count and ids are passed over.
      {"-rw-r--r--    1 0        0           98765 Dec 06 10:00 a b.zip", 98765, "Dec 06 10:00", "a b.zip"},
      {"drwxr-xr-x   2 owner group   4096 Jan 01 12:00 folder", 0, "", nullptr, true},  // found, no size
      // Sizes past 32 bits are kept whole.
      {"-rw-r--r--   1 owner group   5368709120 Jan 01 12:00 big.zip", INT64_C(5368709120), "Jan 01 12:00",
       "big.zip"},
      {"-rw-r--r--   1 owner group   2147483648 Jan 01 12:00 big.zip", INT64_C(2147483648), "Jan 01 12:00",
       "big.zip"},
  };
  for (const auto& c : cases) {
    FtpListing l = ParseListingLine(c.line);
    EXPECT_EQ(l.size, c.size) << c.line;
    EXPECT_EQ(l.date, c.date) << c.line;
    if (c.name) {
      EXPECT_EQ(l.name, c.name) << c.line;
    }
    EXPECT_EQ(l.directory, c.directory) << c.line;
  }
  // A number too long for any file saturates rather than wraps.
  EXPECT_GT(ParseListingLine("-rw 1 o g 99999999999999999999999 Jan 01 12:00 x").size, 0);
  EXPECT_EQ(ParseListingLine("").size, 0);
  for (const char* line : {"total", "-rw 1 2 3", "-rw-r--r-- 1 o g 5000 Jan"}) {
    EXPECT_EQ(ParseListingLine(line).date, "") << line;
  }
}

TEST(FtpReplies, TheLastCompleteReplyLine) {
  EXPECT_FALSE(LastReplyLine("220 partial"));
  EXPECT_EQ(LastReplyLine("220 hello\r\n"), "220 hello");
  // Continuation lines are skipped; the closing line of the reply counts.
  EXPECT_FALSE(LastReplyLine("230-Welcome\r\n230-more\r\n"));
  EXPECT_EQ(LastReplyLine("230-Welcome\r\n text\r\n230 Logged in\r\n"), "230 Logged in");
  EXPECT_EQ(LastReplyLine("150 Here\r\n226 Done\r\n"), "226 Done");
  EXPECT_EQ(LastReplyLine("200\r\n"), "200");
  EXPECT_FALSE(LastReplyLine("0xx no\r\nhello\r\n"));
}

}  // namespace
}  // namespace orvi
