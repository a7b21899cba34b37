#include "ftp/ftp_probe.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(FtpAddress, AnonymousDefaultsAndNamedUsers) {
  FtpAddress a = ParseFtpAddress("ftp://ftp.example.com/pub/file.zip");
  EXPECT_EQ(a.user, "anonymous");
  EXPECT_EQ(a.password, "orvi@orvi");
  EXPECT_EQ(a.host, "ftp.example.com");
  EXPECT_EQ(a.port, 21);
  EXPECT_EQ(a.folder, "/pub");
  EXPECT_EQ(a.fileName, "file.zip");

  a = ParseFtpAddress("ftp://bob:s3cret@10.0.0.1:2121/a/b/c.rar");
  EXPECT_EQ(a.user, "bob");
  EXPECT_EQ(a.password, "s3cret");
  EXPECT_EQ(a.host, "10.0.0.1");
  EXPECT_EQ(a.port, 2121);
  EXPECT_EQ(a.folder, "/a/b");
  EXPECT_EQ(a.fileName, "c.rar");

  a = ParseFtpAddress("ftp://host");
  EXPECT_EQ(a.path, "/");
  EXPECT_EQ(a.folder, "");
  EXPECT_EQ(a.fileName, "");
  // An at sign only in the path is no login.
  a = ParseFtpAddress("ftp://host/x@y/file");
  EXPECT_EQ(a.user, "anonymous");
  EXPECT_EQ(a.host, "host");
  // Oversized parts are cut, never overflow.
  a = ParseFtpAddress("ftp://" + std::string(100, 'u') + ":" + std::string(100, 'p') + "@" +
                      std::string(200, 'h') + "/" + std::string(600, 'f'));
  EXPECT_EQ(a.user.size(), 79u);
  EXPECT_EQ(a.password.size(), 79u);
  EXPECT_EQ(a.host.size(), 119u);
  EXPECT_LE(a.path.size(), 499u);
  // The server knows names, not their percent-encoded form; an encoded "/"
  // stays inside its name.
  struct {
    const char* link;
    const char* folder;
    const char* name;
  } encoded[] = {
      {"ftp://h/sub/space%20name.zip", "/sub", "space name.zip"},
      {"ftp://h/my%20dir/a%2Fb%25.zip", "/my dir", "a/b%.zip"},
      {"ftp://h/d/100%.zip", "/d", "100%.zip"},
      {"ftp://h/d/nul%00.zip", "/d", "nul%00.zip"},
  };
  for (const auto& e : encoded) {
    a = ParseFtpAddress(e.link);
    EXPECT_EQ(a.folder, e.folder) << e.link;
    EXPECT_EQ(a.fileName, e.name) << e.link;
  }
  EXPECT_NO_THROW(ParseFtpAddress("ftp"));
  EXPECT_NO_THROW(ParseFtpAddress(""));
}

TEST(FtpListing, UnixLines) {
  FtpListing l = ParseListingLine("-rw-r--r--   1 owner group   123456 Jan 01 12:00 file.zip");
  EXPECT_EQ(l.size, 123456);
  EXPECT_EQ(l.date, "Jan 01 12:00");
  EXPECT_EQ(l.name, "file.zip");
  EXPECT_FALSE(l.directory);

  l = ParseListingLine("-rw-r--r--   1 owner group   123456 Jan 01  2002 file.zip");
  EXPECT_EQ(l.size, 123456);
  EXPECT_EQ(l.date, "Jan 01  2002");
  EXPECT_EQ(l.name, "file.zip");

  // Numeric owners: the link count and ids are passed over.
  l = ParseListingLine("-rw-r--r--    1 0        0           98765 Dec 06 10:00 a b.zip");
  EXPECT_EQ(l.size, 98765);
  EXPECT_EQ(l.date, "Dec 06 10:00");
  EXPECT_EQ(l.name, "a b.zip");

  l = ParseListingLine("drwxr-xr-x   2 owner group   4096 Jan 01 12:00 folder");
  EXPECT_TRUE(l.directory);
  EXPECT_EQ(l.size, 0);
  EXPECT_EQ(l.date, "");

  // Sizes past 32 bits are kept whole.
  struct {
    const char* line;
    int64_t size;
  } large[] = {
      {"-rw-r--r--   1 owner group   5368709120 Jan 01 12:00 big.zip", INT64_C(5368709120)},
      {"-rw-r--r--   1 owner group   2147483648 Jan 01 12:00 big.zip", INT64_C(2147483648)},
      {"-rw-r--r--   1 owner group   4294967296 Jan 01  2002 big.zip", INT64_C(4294967296)},
      {"-rw-r--r--   1 owner group   2147483647 Jan 01 12:00 big.zip", INT64_C(2147483647)},
  };
  for (const auto& c : large) {
    l = ParseListingLine(c.line);
    EXPECT_EQ(l.size, c.size) << c.line;
    EXPECT_EQ(l.name, "big.zip");
  }
  // A number too long for any file saturates rather than wraps.
  EXPECT_GT(ParseListingLine("-rw 1 o g 99999999999999999999999 Jan 01 12:00 x").size, 0);

  EXPECT_EQ(ParseListingLine("").size, 0);
  EXPECT_EQ(ParseListingLine("total").date, "");
  EXPECT_EQ(ParseListingLine("-rw 1 2 3").date, "");
  EXPECT_EQ(ParseListingLine("-rw-r--r-- 1 o g 5000 Jan").date, "");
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
