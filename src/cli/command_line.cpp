// The only file of a program that includes the option parser (a large header-only library):
// every command's options come here as a table.
#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/nearest_name.hpp"
#include "cli/program.hpp"

namespace cli {

namespace {

CLI::Option* add_option(CLI::App& app, const Option& o) {
  CLI::Option* added = nullptr;
  if (o.flag != nullptr) {
    added = app.add_flag(o.names, *o.flag, o.help);
  } else if (o.texts != nullptr) {
    added = app.add_option(o.names, *o.texts, o.help);
    added->type_size(o.values_each)->expected(1, CLI::detail::expected_max_vector_size);
    if (!o.placeholder.empty()) added->type_name(o.placeholder);
  } else {
    added = app.add_option(o.names, *o.text, o.help);
    if (!o.placeholder.empty()) added->type_name(o.placeholder);
    if (o.show_default) added->capture_default_str();
    if (!o.choices.empty()) added->check(CLI::IsMember(o.choices));
    if (o.value_optional) added->expected(0, 1);
  }
  if (o.required) added->required();
  return added;
}

// The words after "--" for a command that takes the rest: "--" would otherwise end the parser's
// options and leave its words to the command's positionals.
std::vector<std::string> words_after_separator(const Program& program, int argc, char** argv, int& parsed) {
  parsed = argc;
  if (argc < 2) return {};
  for (const Command& c : program.commands) {
    if (!c.takes_rest || std::string_view(argv[1]) != c.name) continue;
    for (int i = 2; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--") {
        parsed = i;
        return std::vector<std::string>(argv + i + 1, argv + argc);
      }
    }
  }
  return {};
}

// The exclusions, once every option of the table is registered.
void add_exclusions(CLI::App& app, const std::vector<Option>& options, const std::vector<CLI::Option*>& added) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (added[i] != nullptr && !options[i].excludes.empty()) {
      added[i]->excludes(app.get_option(options[i].excludes));
    }
  }
}

// The long names of a table's options.
std::vector<std::string> names_of(const std::vector<Option>& options) {
  std::vector<std::string> names;
  for (const Option& o : options) {
    for (std::size_t at = 0; at < o.names.size();) {
      std::size_t comma = o.names.find(',', at);
      std::string name = o.names.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      if (name.rfind("--", 0) == 0) names.push_back(name);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  names.push_back("--help");
  return names;
}

// "did you mean --plot?" for the first long option of the words from `first` on (up to "--")
// that is not one of `names`, when one of them is near it; empty otherwise.
std::string did_you_mean(const std::vector<std::string>& names, int first, int argc, char** argv) {
  for (int i = first; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--") break;
    if (word.rfind("--", 0) != 0 || word.size() < 3) continue;
    word = word.substr(0, word.find('='));
    if (std::find(names.begin(), names.end(), word) != names.end()) continue;
    std::string near = nearest_name(names, word);
    return near.empty() ? std::string() : word + ": did you mean " + near + "?";
  }
  return {};
}

}  // namespace

int run_command_line(const Program& program, int argc, char** argv, StatusOf status_of) {
  int parsed = argc;
  const std::vector<std::string> separated = words_after_separator(program, argc, argv, parsed);

  CLI::App app{program.summary, program.name};
  app.set_help_flag("-h,--help", "print this help and exit");  // the commands take it over
  app.set_version_flag("--version", program.name + " " + RINGINIT_VERSION, "print the version and exit");
  app.require_subcommand(1);
  app.footer(program.footer);
  int status = 0;
  // The options whose command is told that they were given: also without a value, or with an
  // empty one, which the parser's value callbacks do not see.
  std::vector<std::pair<const CLI::Option*, std::function<void()>>> told;
  for (const Command& c : program.commands) {
    CLI::App* sub = app.add_subcommand(c.name, c.summary);
    std::vector<CLI::Option*> added;
    for (const Option& o : c.options) {
      added.push_back(add_option(*sub, o));
      if (o.given) told.emplace_back(added.back(), o.given);
    }
    add_exclusions(*sub, c.options, added);
    if (!c.footer.empty()) sub->footer(c.footer);
    if (c.takes_rest) sub->prefix_command();
    sub->callback([&program, &c, sub, &separated, &status, &told, status_of] {
      for (const auto& [option, given] : told) {
        if (option->count() > 0) given();
      }
      std::vector<std::string> rest;
      if (c.takes_rest) {
        rest = sub->remaining();
        rest.insert(rest.end(), separated.begin(), separated.end());
      }
      rename_program(program.name + " " + c.name);
      status = run_work(status_of, [&] { return c.run(rest); }, c.output_is_product);
    });
  }
  try {
    app.parse(parsed, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0, every wrong option or value with the usage status, with the
    // name meant where a command or an option is misspelled.
    const int shown = app.exit(e);
    if (shown != 0 && argc > 1) {
      std::vector<std::string> commands;
      const Command* command = nullptr;
      for (const Command& c : program.commands) {
        commands.push_back(c.name);
        if (c.name == argv[1]) command = &c;
      }
      std::string hint;
      if (command != nullptr) {
        hint = did_you_mean(names_of(command->options), 2, parsed, argv);
      } else if (argv[1][0] != '-') {
        const std::string near = nearest_name(commands, argv[1]);
        if (!near.empty()) hint = std::string(argv[1]) + ": did you mean " + near + "?";
      }
      if (!hint.empty()) std::cerr << program.name << ": " << hint << '\n';
    }
    return shown == 0 ? 0 : status_of(Failure::usage);
  }
  return status;
}

Parsed parse_options(const std::vector<Option>& options, int argc, char** argv) {
  CLI::App app;
  app.set_help_flag();  // the program's help is its own, an option of its table
  std::vector<CLI::Option*> added;  // none for a row of the help alone
  for (const Option& o : options) added.push_back(o.help_only ? nullptr : add_option(app, o));
  add_exclusions(app, options, added);
  Parsed parsed;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    parsed.error = e.what();
    const std::string hint = did_you_mean(names_of(options), 1, argc, argv);
    if (!hint.empty()) parsed.error += " (" + hint + ")";
    return parsed;
  }
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (added[i] != nullptr && added[i]->count() > 0) {
      parsed.given.insert(options[i].names);
      if (options[i].given) options[i].given();
    }
  }
  return parsed;
}

}  // namespace cli
