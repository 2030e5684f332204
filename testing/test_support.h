// Helpers the tests of every folder share: a temporary folder of a test's own, another process
// holding something, whole files, bytes as hex text and a program's standard output. Header only, so any test or benchmark can include it without linking the stand-ins.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// The values some environment variables had when the object was made; Restore (and the object's
// end) sets them back, or unsets those that were unset, and reloads the time zone.
class CSavedEnvironment {
public:
    explicit CSavedEnvironment(std::vector<std::string> names) {
        for (std::string& name : names) {
            const char* value = getenv(name.c_str());
            m_Saved.push_back({std::move(name), value != nullptr, value ? value : ""});
        }
    }
    ~CSavedEnvironment() { Restore(); }
    CSavedEnvironment(const CSavedEnvironment&) = delete;
    CSavedEnvironment& operator=(const CSavedEnvironment&) = delete;

    void Restore() {
        for (const Saved& s : m_Saved) {
            if (s.set)
                setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv(s.name.c_str());
        }
        tzset();
    }

private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};

// A new empty folder under the system's temporary folder, named from prefix, removed with all it
// holds when the object goes. A test may take permissions away inside it: they are given back
// before the removal. Throws when no folder can be made, so the test stops there.
class CTempFolder {
public:
    explicit CTempFolder(const std::string& prefix = "lexadore") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + prefix);
        m_Path = pattern;
    }
    ~CTempFolder() {
        std::error_code error;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        for (auto it = std::filesystem::recursive_directory_iterator(m_Path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_Path, error);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::string String() const { return m_Path.string(); }
    // A path inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_Path / relative; }

private:
    std::filesystem::path m_Path;
};

// Another process, forked from the test, that runs hold (opening files, say), tells whether it
// succeeded and keeps what it holds until the object goes.
class COtherProcess {
public:
    template <class Hold>
    explicit COtherProcess(Hold hold) {
        int up[2], down[2];
        if (pipe(up) != 0) return;
        if (pipe(down) != 0) {
            close(up[0]);
            close(up[1]);
            return;
        }
        m_Child = fork();
        if (m_Child == 0) {
            close(up[0]);
            close(down[1]);
            char mark = hold() ? 'y' : 'n';
            (void)!write(up[1], &mark, 1);
            (void)!read(down[0], &mark, 1); // until the object goes and closes the other end
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        char mark = 0;
        m_Held = m_Child > 0 && read(up[0], &mark, 1) == 1 && mark == 'y';
        close(up[0]);
        m_Release = down[1];
    }
    ~COtherProcess() {
        if (m_Release >= 0) close(m_Release);
        if (m_Child > 0) waitpid(m_Child, nullptr, 0);
    }
    COtherProcess(const COtherProcess&) = delete;
    COtherProcess& operator=(const COtherProcess&) = delete;

    // Whether hold succeeded there.
    bool Held() const { return m_Held; }

private:
    pid_t m_Child = -1;
    int m_Release = -1;
    bool m_Held = false;
};

// A file's whole contents ("" when it cannot be read), and a file written whole.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Bytes as lower-case hex digits, two a byte, without separators.
inline std::string Hex(const uint8_t* bytes, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// A program's standard output, run without a shell (the first argument found on PATH); "" when
// it cannot be run or ends with an error.
inline std::string ProgramOutput(const std::vector<std::string>& args) {
    static int s_nRun = 0;
    std::filesystem::path out = std::filesystem::temp_directory_path() /
                                ("lexadore_out_" + std::to_string(getpid()) + "_" + std::to_string(++s_nRun));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string text;
    {
        std::ifstream in(out);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code error;
    std::filesystem::remove(out, error);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

} // namespace test_support
