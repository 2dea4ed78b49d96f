// mkman: writes the manual page of tavrix-sim from its --help text and a page template.
//
// Usage: mkman TEMPLATE OUT
//
// The template is roff with the page's own prose; lines holding only @SYNOPSIS@, @SUMMARY@,
// @OPTIONS@ or @DATA@ are replaced by those parts of the help text, and @VERSION@ anywhere by the
// program's version. The help text is read as it is laid out: the usage lines, a paragraph, the
// options (name and argument, two or more spaces, the meaning; a long name alone on its line has
// its meaning on the next), and a closing paragraph on where the data is.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/options.h"

namespace {

struct HelpText {
    std::vector<std::string> synopsis;  // one entry per form of the command, without "tavrix-sim"
    std::string summary;
    std::vector<std::pair<std::string, std::string>> options;  // "--scale N", its meaning
    std::string data;
};

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void append(std::string& to, const std::string& words) {
    if (!to.empty()) to += ' ';
    to += trim(words);
}

bool parseHelp(const std::string& text, HelpText& help) {
    std::istringstream in(text);
    std::string line;
    enum { Synopsis, Summary, Options, Data } part = Synopsis;
    while (std::getline(in, line)) {
        if (part == Synopsis) {
            if (startsWith(line, "usage: tavrix-sim") || startsWith(line, "       tavrix-sim")) {
                help.synopsis.push_back(trim(line.substr(line.find("tavrix-sim") + 10)));
                continue;
            }
            if (startsWith(line, " ") && !help.synopsis.empty()) {
                append(help.synopsis.back(), line);
                continue;
            }
            part = Summary;
        }
        if (part == Summary && startsWith(line, "  --")) part = Options;
        if (part == Options && !startsWith(line, " ")) part = Data;
        switch (part) {
        case Synopsis: break;
        case Summary: append(help.summary, line); break;
        case Options:
            if (startsWith(line, "  --")) {
                const size_t gap = line.find("  ", 2);
                help.options.emplace_back(trim(line.substr(0, gap)), gap == std::string::npos ? "" : trim(line.substr(gap)));
            } else {
                append(help.options.back().second, line);
            }
            break;
        case Data: append(help.data, line); break;
        }
    }
    return !help.synopsis.empty() && !help.summary.empty() && !help.options.empty() && !help.data.empty();
}

// Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
std::string roff(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// "--scale N" as bold name and italic argument.
std::string optionTag(const std::string& tag) {
    const size_t space = tag.find(' ');
    if (space == std::string::npos) return "\\fB" + roff(tag) + "\\fR";
    return "\\fB" + roff(tag.substr(0, space)) + "\\fR \\fI" + roff(tag.substr(space + 1)) + "\\fR";
}

// A synopsis form: option names bold, their arguments italic, brackets plain.
std::string synopsisForm(const std::string& form) {
    std::string out = ".B tavrix\\-sim\n";
    std::istringstream words(form);
    std::string w, line;
    while (words >> w) {
        std::string styled;
        for (size_t i = 0; i < w.size();) {
            if (w[i] == '[' || w[i] == ']') {
                styled += w[i++];
            } else {
                size_t j = w.find_first_of("[]", i);
                if (j == std::string::npos) j = w.size();
                const std::string word = w.substr(i, j - i);
                styled += (startsWith(word, "-") ? "\\fB" : "\\fI") + roff(word) + "\\fR";
                i = j;
            }
        }
        line += (line.empty() ? "" : " ") + styled;
    }
    return out + line + "\n";
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mkman TEMPLATE OUT\n";
        return 2;
    }
    HelpText help;
    if (!parseHelp(kUsage, help)) {
        std::cerr << "mkman: the help text is not laid out as expected\n";
        return 1;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mkman: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string version = std::string(kVersion).substr(std::string(kVersion).rfind(' ') + 1);
    std::ostringstream page;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "@SYNOPSIS@") {
            for (size_t i = 0; i < help.synopsis.size(); ++i) page << (i ? ".br\n" : "") << synopsisForm(help.synopsis[i]);
        } else if (line == "@SUMMARY@") {
            page << roff(help.summary) << "\n";
        } else if (line == "@OPTIONS@") {
            for (const auto& [tag, meaning] : help.options) page << ".TP\n" << optionTag(tag) << "\n" << roff(meaning) << "\n";
        } else if (line == "@DATA@") {
            page << roff(help.data) << "\n";
        } else {
            page << replaceAll(line, "@VERSION@", version) << "\n";
        }
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "mkman: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
