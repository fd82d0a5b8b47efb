#include "command/command_test.h"
#include "command/kept_variables.h"

namespace {

class setup_test : public ovtest::command_test {
 protected:
  setup_test() {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "LOCALAPPDATA"}) ovtest::set_environment(name, "");
  }

  ovtest::kept_variables kept_{{"HOME", "XDG_DATA_HOME", "LOCALAPPDATA"}};
};

/// The digest of nothing.
constexpr const char* some_digest =
    "sha512-z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg==";

TEST_F(setup_test, alone_it_tells_what_there_is) {
  const std::string words = run_quietly({"setup"});
  EXPECT_NE(words.find("sql"), std::string::npos) << words;
  EXPECT_EQ(run_quietly({"setup", "--help"}), words);
  EXPECT_EQ(run({"setup", "nonsense"}).status, 2);
}

TEST_F(setup_test, its_help_tells_the_way_without_a_network) {
  const std::string words = run_quietly({"setup", "sql", "--help"});
  EXPECT_NE(words.find("npm pack"), std::string::npos) << words;
  EXPECT_NE(words.find("--from FILE"), std::string::npos) << words;
  EXPECT_EQ(words.find("--try"), std::string::npos) << words;
}

TEST_F(setup_test, it_names_the_package_for_other_programs) {
  const std::string words = run_quietly({"setup", "sql", "--package"});
  EXPECT_EQ(words.find("@duckdb/node-bindings-"), 0u) << words;
  EXPECT_NE(words.find("@1.5."), std::string::npos) << words;
  EXPECT_EQ(words.back(), '\n');
}

TEST_F(setup_test, wrong_usage_is_told) {
  expect_wrong_usage(
      {"setup", "sql", "--folder", "lib", "--from", "p.tgz", "--registry", "https://localhost"},
      "--from and --registry do not go together");
  expect_wrong_usage({"setup", "sql", "--folder", "lib", "--from", "p.tgz", "--version", "1.4.0-r.1"},
                     "--from with another --version needs --integrity");
  for (const char* digest :
       {"sha512-", "z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg", "sha1-2jmj7l5rSw0yVb/vlWAYkK/YBwk="}) {
    expect_wrong_usage({"setup", "sql", "--folder", "lib", "--from", "p.tgz", "--integrity", digest},
                       "--integrity takes \"sha512-\" and the digest in base 64, as `npm view` shows it");
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(setup_test, an_address_that_is_none_is_refused) {
  expect_failure({"setup", "sql", "--folder", "lib", "--registry", "ftp://me:secret@localhost/"},
                 "ftp://localhost is no address of a registry: it begins with https://, http:// or file://");
  expect_failure({"setup", "sql", "--folder", "lib", "--registry", "localhost"},
                 "localhost is no address of a registry: it begins with https://, http:// or file://");
  EXPECT_TRUE(files().empty());
}

TEST_F(setup_test, a_file_with_another_digest_is_refused) {
  write("p.tgz", "abc");
  const ovtest::process_result result =
      run({"setup", "sql", "--folder", "lib", "--from", "p.tgz", "--integrity", some_digest});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(
      result.error.find("its digest is sha512-3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/"
                        "uu9RU1EI2Q86A4qmslPpUyknw==, not " +
                        std::string(some_digest) + "\n"),
      std::string::npos)
      << result.error;
  EXPECT_EQ(files(), std::vector<std::string>{"p.tgz"});
}

TEST_F(setup_test, a_file_that_is_not_there_is_told) {
  expect_failure({"setup", "sql", "--folder", "lib", "--from", "p.tgz"},
                 "cannot open p.tgz: No such file or directory");
  EXPECT_TRUE(files().empty());
}

TEST_F(setup_test, a_user_without_a_folder_is_told) {
  const ovtest::process_result result = run({"setup", "sql"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.error.find("ovfile: there is no folder for the user's data: "), 0u) << result.error;
}

}  // namespace
