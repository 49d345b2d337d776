// The man page, the bash completion and the README's usage block against the
// tool's own tables of commands, options and formats, so that a row added
// there fails here until each of them knows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_table.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// As roff writes it: every hyphen escaped.
std::string Roff(std::string text) {
  for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2)) {
    text.insert(at, "\\");
  }
  return text;
}

// "-l", "--help": the switch as typed.
std::string Switch(const TCommandRow& command) {
  return command.whole_argument ? command.word : std::string("-") + command.word;
}

// The commands that take options: those that read a container.
std::vector<const TCommandRow*> ContainerCommands() {
  std::vector<const TCommandRow*> commands;
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    if (kCommands[i].needs != TNeeds::kNothing) commands.push_back(&kCommands[i]);
  }
  return commands;
}

// An option's choices ("iso|rvz|ciso"), none for a file or a number.
std::vector<std::string> Choices(const TOptionRow& option) {
  std::vector<std::string> choices;
  const std::string value = option.value_name == nullptr ? "" : option.value_name;
  if (value.find('|') == std::string::npos) return choices;
  std::istringstream words(value);
  for (std::string choice; std::getline(words, choice, '|');) choices.push_back(choice);
  return choices;
}

std::string Joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

// The words of the man page's bold lines (.B, .BI, .BR).
std::set<std::string> BoldWords(const std::string& page) {
  std::set<std::string> words;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".B", 0) != 0) continue;
    std::istringstream line_words(line.substr(line.find(' ') + 1));
    for (std::string word; line_words >> word;) words.insert(word);
  }
  return words;
}

// The line after the option's ".TP": "(-a -e) what it does"; empty when none.
std::string ManPageEntry(const std::string& page, const std::string& name) {
  for (const char* macro : {".B ", ".BI ", ".BR "}) {
    const std::string heading = "\n.TP\n" + std::string(macro) + Roff(name);
    const std::size_t at = page.find(heading);
    if (at == std::string::npos) continue;
    const std::size_t line = page.find('\n', at + heading.size()) + 1;
    return page.substr(at + 5, page.find('\n', line) - at - 5);
  }
  return "";
}

TEST(DocsTablesTest, TheManPageDescribesEveryCommandOptionAndChoice) {
  const std::string page = ReadFile(ZOLVANE_SOURCE_DIR "/docs/zolvane.1");
  const std::set<std::string> bold = BoldWords(page);
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    EXPECT_EQ(bold.count(Roff(Switch(kCommands[i]))), 1u) << Switch(kCommands[i]);
  }
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    const TOptionRow& option = kOptions[i];
    const std::string entry = ManPageEntry(page, option.name);
    ASSERT_NE(entry, "") << option.name;
    const std::string heading = entry.substr(0, entry.find('\n'));
    for (const std::string& choice : Choices(option)) {
      EXPECT_NE(heading.find(choice), std::string::npos) << option.name << " " << choice;
    }
    std::string applies;
    for (const TCommandRow* command : ContainerCommands()) {
      if (option.commands.Contains(command->id)) {
        applies += (applies.empty() ? "(" : " ") + Roff(Switch(*command));
      }
    }
    EXPECT_EQ(entry.substr(heading.size() + 1, applies.size() + 2), applies + ") ") << option.name;
  }
}

TEST(DocsTablesTest, TheReadmeUsageNamesEveryOptionAndChoice) {
  const std::string readme = ReadFile(ZOLVANE_SOURCE_DIR "/README.md");
  const std::size_t usage = readme.find("\n## Usage\n");
  ASSERT_NE(usage, std::string::npos);
  const std::size_t block = readme.find("```\n", usage);
  const std::string lines = readme.substr(block, readme.find("```", block + 4) - block);
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    const TOptionRow& option = kOptions[i];
    const std::string usage_line =
        std::string("\n  ") + option.name +
        (option.value_name == nullptr ? "" : std::string(" ") + option.value_name) + " ";
    EXPECT_NE(lines.find(usage_line), std::string::npos) << usage_line;
  }
}

// What the completion offers for the words of a command line, the last being
// the one completed.
std::set<std::string> Offers(const std::vector<std::string>& words) {
  std::string script =
      "set +u; source '" ZOLVANE_SOURCE_DIR
      "/contrib/bash-completion/zolvane'; cd '" ZOLVANE_SOURCE_DIR "'; COMP_WORDS=(";
  for (const std::string& word : words) script += "'" + word + "' ";
  script += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}; _zolvane; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"";
  std::string quoted;
  for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  FILE* bash = popen(("bash -c '" + quoted + "'").c_str(), "r");
  std::set<std::string> offers;
  if (bash == nullptr) {
    ADD_FAILURE() << "cannot run bash";
    return offers;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, bash) != nullptr) {
    std::string offer(line);
    if (!offer.empty() && offer.back() == '\n') offer.pop_back();
    if (!offer.empty()) offers.insert(offer);
  }
  EXPECT_EQ(pclose(bash), 0);
  return offers;
}

TEST(DocsTablesTest, TheCompletionOffersEveryCommandOptionAndChoice) {
  std::set<std::string> switches;
  for (std::size_t i = 0; i < kCommandCount; ++i) switches.insert(Switch(kCommands[i]));
  EXPECT_EQ(Joined(Offers({"zolvane", ""})), Joined(switches));

  for (const TCommandRow* command : ContainerCommands()) {
    std::set<std::string> options = {"--"};
    for (std::size_t i = 0; i < kOptionCount; ++i) {
      if (kOptions[i].commands.Contains(command->id)) options.insert(kOptions[i].name);
    }
    EXPECT_EQ(Joined(Offers({"zolvane", Switch(*command), "--"})), Joined(options))
        << Switch(*command);
  }
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    const TOptionRow& option = kOptions[i];
    const TCommandRow* command = nullptr;
    for (const TCommandRow* row : ContainerCommands()) {
      if (command == nullptr && option.commands.Contains(row->id)) command = row;
    }
    ASSERT_NE(command, nullptr) << option.name;
    if (option.value_name == nullptr) continue;
    const std::vector<std::string> choices = Choices(option);
    if (!choices.empty()) {
      EXPECT_EQ(Joined(Offers({"zolvane", Switch(*command), option.name, ""})),
                Joined({choices.begin(), choices.end()}))
          << option.name;
    }
    // The option's value is no positional word: the container comes next
    // (-e's number first), and its name is completed from the files.
    std::vector<std::string> words = {"zolvane", Switch(*command), option.name, "value"};
    if (command->needs == TNeeds::kNumberContainerAndDirectory) words.push_back("1");
    words.push_back("READM");
    EXPECT_EQ(Joined(Offers(words)), "README.md ") << option.name;
  }
}

}  // namespace
