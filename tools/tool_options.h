// Command-line options of the build's tools, read the same way by all of them.
//
// --help or -h prints the usage on standard output and ends the tool with 0. An unknown option,
// an option without all its values, a value or operand that starts with "-" (never taken as a
// file or folder), or a wrong number of operands prints what is wrong and the usage on standard
// error and ends the tool with 2. A tool declares its options and operands, then parses:
//
//     CToolOptions options("make_things", "--out FOLDER [--extra FILE]...", "Writes the things.");
//     std::string out;
//     std::vector<std::string> extras;
//     options.Option("--out", &out);
//     options.Option("--extra", 1, &extras);
//     if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
//     if (out.empty()) return options.Fail("--out FOLDER is needed");
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What Parse returns when the tool should go on with its work.
const int kToolGoesOn = -1;
// The exit codes of a help request and of a wrong use.
const int kToolHelpShown = 0;
const int kToolWrongUse = 2;

class CToolOptions {
public:
    // name: the program's name; arguments: what follows it in the usage line (may run over
    // several lines); description: printed under the usage by --help.
    CToolOptions(std::string name, std::string arguments, std::string description = "")
        : m_name(std::move(name)), m_arguments(std::move(arguments)), m_description(std::move(description)) {}

    // An option followed by count values; each time it is given they are appended to *values.
    void Option(const std::string& option, int count, std::vector<std::string>* values) {
        m_options.push_back({option, count, values, nullptr});
    }
    // An option followed by one value; when it is given twice, the last one is kept.
    void Option(const std::string& option, std::string* value) {
        m_options.push_back({option, 1, nullptr, value});
    }
    // The arguments that are not options: at least least and at most most of them.
    void Operands(size_t least, size_t most, std::vector<std::string>* operands) {
        m_leastOperands = least;
        m_mostOperands = most;
        m_operands = operands;
    }

    // Reads the command line: kToolGoesOn, or the exit code after the help or a wrong use.
    int Parse(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::printf("%s\n", Usage().c_str());
                if (!m_description.empty()) std::printf("\n%s\n", m_description.c_str());
                return kToolHelpShown;
            }
        }
        size_t operands = 0;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a.empty() || a[0] != '-') {
                if (operands == m_mostOperands) return Fail("unexpected argument " + a);
                if (m_operands) m_operands->push_back(a);
                ++operands;
                continue;
            }
            const Declared* option = Find(a);
            if (!option) return Fail("unknown option " + a);
            if (i + option->count >= argc)
                return Fail(a + " needs " + std::to_string(option->count) + " value(s)");
            for (int v = 1; v <= option->count; ++v) {
                std::string value = argv[i + v];
                if (value.empty() || value[0] == '-') return Fail(a + " needs a value, not " + value);
                if (option->values) option->values->push_back(value);
                if (option->value) *option->value = value;
            }
            i += option->count;
        }
        if (operands < m_leastOperands) return Fail("too few arguments");
        return kToolGoesOn;
    }

    // Reports a wrong use the tool finds itself (an option it needs, a bad number): the message
    // and the usage on standard error; returns the exit code.
    int Fail(const std::string& message) const {
        std::fprintf(stderr, "%s: %s\n%s\n", m_name.c_str(), message.c_str(), Usage().c_str());
        return kToolWrongUse;
    }

    std::string Usage() const { return "usage: " + m_name + (m_arguments.empty() ? "" : " " + m_arguments); }

private:
    struct Declared {
        std::string option;
        int count;
        std::vector<std::string>* values;
        std::string* value;
    };
    const Declared* Find(const std::string& option) const {
        for (const Declared& d : m_options)
            if (d.option == option) return &d;
        return nullptr;
    }

    std::string m_name, m_arguments, m_description;
    std::vector<Declared> m_options;
    size_t m_leastOperands = 0, m_mostOperands = 0;
    std::vector<std::string>* m_operands = nullptr;
};
