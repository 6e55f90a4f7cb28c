/*
 * Turns one Manual into two texts, a roff manual page and a bash script that completes the
 * program's command line. Both are built by appending to a string that is returned; nothing is
 * written out here and no state lasts between calls. Descriptions, titles and option names on
 * their way to the page go through roff(), while words for the script are put between double
 * quotes as they stand. In the script, a program without commands is completed from its one option
 * table, and a program of commands from the table of the command typed.
 */
#include "cli/manual.hpp"

#include <algorithm>
#include <sstream>

#include "cli/option_help.hpp"

namespace cli {

namespace {

// Text for roff: backslashes doubled, a line that would start with a dot or a quote guarded,
// minus signs of option names kept as minus signs.
std::string roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // Roff reads a line starting with either character as a request and would drop it from the
    // page. The zero-width \& in front makes it text: ".part" becomes "\&.part".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// Paragraphs separated by blank lines; lines of a paragraph joined, except where a line starts
// with two blanks (kept as it stands, without filling).
std::string paragraphs(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  bool open = false;
  while (std::getline(in, line)) {
    if (line.empty()) {
      // Only marks the paragraph as ended: the next text line writes the .PP, so several blank
      // lines in a row, or blank lines at the end, add nothing.
      open = false;
      continue;
    }
    if (line.rfind("  ", 0) == 0) {
      out += ".br\n" + roff(line.substr(2)) + "\n";
      open = true;
      continue;
    }
    if (!open) out += ".PP\n";
    out += roff(line) + "\n";
    open = true;
  }
  return out;
}

// An option's help as one paragraph: the lines the terminal's help breaks it into, joined.
std::string joined(const std::string& help) {
  std::string out = help;
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

std::string option_entries(const std::vector<Option>& options, const std::string& group) {
  std::string out;
  for (const Option& o : options) {
    if (o.group != group || o.help.empty()) continue;
    // .TP takes the line after it as the tag and what follows as the indented body, so the
    // synopsis has to stay on exactly one line.
    out += ".TP\n.B " + roff(o.synopsis.empty() ? help_names(o) : o.synopsis) + "\n" + roff(joined(o.help)) + "\n";
  }
  return out;
}

// The long names of the options, without the positionals.
std::vector<std::string> long_names(const std::vector<Option>& options) {
  std::vector<std::string> names;
  for (const Option& o : options) {
    std::string rest = o.names;
    // "-h,--help" is cut at 2 into "-h", then from 3 on into "--help". One leading dash is enough
    // to count, so short names are returned too; a positional has none and drops out.
    for (std::size_t at = 0; at <= rest.size();) {
      std::size_t comma = rest.find(',', at);
      std::string name = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      if (name.rfind("-", 0) == 0 && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  return names;
}

// Whether the option's value names a file or a folder, by the name the help gives the value.
bool takes_path(const Option& o) {
  const std::string& shown = o.synopsis.empty() ? o.placeholder : o.synopsis;
  // Matches any part of the text, in capitals only: "OUTDIR" counts, "file" does not.
  for (const char* word : {"FILE", "DIR", "OUT", "SNAPFILE"}) {
    if (shown.find(word) != std::string::npos) return true;
  }
  return false;
}

// The case branches that complete the value after an option.
std::string value_cases(const std::vector<Option>& options) {
  std::string out;
  for (const Option& o : options) {
    const std::vector<std::string>& words = !o.choices.empty() ? o.choices : o.words;
    std::vector<std::string> names = long_names({o});
    // An option without a value gets no branch, so the word after it is completed like any other.
    if (names.empty() || o.flag != nullptr || o.help_only) continue;
    std::string pattern;
    for (const std::string& n : names) pattern += (pattern.empty() ? "" : "|") + n;
    // The words are split at blanks by compgen and stand inside double quotes in the script, so
    // none may hold a blank, a quote or a dollar sign.
    if (!words.empty()) {
      std::string list;
      for (const std::string& w : words) list += (list.empty() ? "" : " ") + w;
      out += "      " + pattern + ") COMPREPLY=($(compgen -W \"" + list + "\" -- \"$cur\")); return ;;\n";
    } else if (takes_path(o)) {
      out += "      " + pattern + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
    } else if (!o.value_optional) {
      // The bare return offers nothing for a value that must follow but cannot be guessed, such as
      // a number. Where the value is optional there is no branch, and the next word may be an
      // option again.
      out += "      " + pattern + ") return ;;\n";
    }
  }
  return out;
}

std::string word_list(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace

std::string man_page(const Manual& m) {
  std::string upper = m.name;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // The name stands unquoted as the first argument of .TH and so must be a single word; the empty
  // third argument is the date.
  std::string out = ".TH " + upper + " 1 \"\" \"" + m.name + " " + RINGINIT_VERSION + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + roff(m.name) + " \\- " + roff(m.summary) + "\n";
  out += ".SH SYNOPSIS\n.nf\n";
  for (const std::string& line : m.synopsis) out += roff(line) + "\n";
  out += ".fi\n";
  out += ".SH DESCRIPTION\n" + paragraphs(m.description);
  if (!m.options.empty()) {
    // The order of groups sets the order of the sections. An option whose group is not listed
    // there does not reach the page.
    for (const auto& [group, title] : m.groups) {
      out += ".SH " + roff(title) + "\n" + option_entries(m.options, group);
    }
  }
  for (const Command& c : m.commands) {
    out += ".SH \"" + roff(m.name + " " + c.name) + "\"\n" + paragraphs(c.summary) + option_entries(c.options, "");
    if (!c.footer.empty()) out += paragraphs(c.footer);
  }
  for (const ManualSection& s : m.sections) out += ".SH " + roff(s.title) + "\n" + paragraphs(s.text);
  return out;
}

std::string bash_completion(const Manual& m) {
  std::string function = "_" + m.name;
  std::string out = "# bash completion for " + m.name + " " + RINGINIT_VERSION + ", made from its option tables.\n" +
                    function + "() {\n" +
                    "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  if (m.commands.empty()) {
    // This case comes first because its branches return: a value after "--out" must not be
    // completed as an option or a plain file name.
    out += "  case \"$prev\" in\n" + value_cases(m.options) + "  esac\n";
    out += "  if [[ \"$cur\" == -* ]]; then\n    COMPREPLY=($(compgen -W \"" + word_list(long_names(m.options)) +
           "\" -- \"$cur\"))\n  else\n    COMPREPLY=($(compgen -f -- \"$cur\"))\n  fi\n}\n";
  } else {
    std::vector<std::string> commands;
    for (const Command& c : m.commands) commands.push_back(c.name);
    // Word 1 is the command itself; from word 2 on, it selects the table to complete from.
    out += "  if [[ $COMP_CWORD -eq 1 ]]; then\n    COMPREPLY=($(compgen -W \"" + word_list(commands) +
           " --help --version\" -- \"$cur\"))\n    return\n  fi\n  case \"${COMP_WORDS[1]}\" in\n";
    for (const Command& c : m.commands) {
      out += "    " + c.name + ")\n      case \"$prev\" in\n" + value_cases(c.options) + "      esac\n";
      std::vector<std::string> names = long_names(c.options);
      names.push_back("--help");
      out += "      if [[ \"$cur\" == -* ]]; then COMPREPLY=($(compgen -W \"" + word_list(names) +
             "\" -- \"$cur\")); else COMPREPLY=($(compgen -f -- \"$cur\")); fi ;;\n";
    }
    out += "  esac\n}\n";
  }
  // With -o filenames, readline treats the results as file names, adding a slash to folders and
  // quoting special characters.
  out += "complete -o filenames -F " + function + " " + m.name + "\n";
  return out;
}

}  // namespace cli
