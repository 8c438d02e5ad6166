// Runs the built program in a private directory and collects what it did.

#ifndef PROGRAM_FIXTURE_H
#define PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "password_line.h"

#ifndef PWGEN_BINARY
#error "PWGEN_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

// The first four lines and the start of the fifth.
inline const std::string kBanner = "Password Generator\n"
                                   "By tamberwick (#530946)\n"
                                   "Generating Password...\n"
                                   "Password Generated.\n" +
                                   std::string(kPasswordLine);

struct Result {
    int status;  // -1 unless the program exited normally
    std::string out;
    std::string err;
};

inline std::string Slurp(const fs::path& p)
{
    const std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The password of a run whose output is the five lines; "" otherwise.
inline std::string PasswordOf(const std::string& out)
{
    if (out.compare(0, kBanner.size(), kBanner) != 0 || out.empty() || out.back() != '\n') {
        return "";
    }
    return out.substr(kBanner.size(), out.size() - kBanner.size() - 1);
}

inline int CountDigits(const std::string& pw)
{
    return static_cast<int>(
        std::count_if(pw.begin(), pw.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
}

inline bool LettersAndDigitsOnly(const std::string& pw)
{
    return std::all_of(pw.begin(), pw.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    });
}

class ProgramTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "pwgen-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }

    void TearDown() override { fs::remove_all(dir); }

    // A fake "pause" first on PATH: it records each call and a snapshot of
    // the program's redirected standard output as it stood at that moment.
    // It waits a little before it records anything, so a program that does
    // not wait for its interpreter has always ended before the record exists.
    void InstallFakePause(int status)
    {
        const fs::path script = dir / "pause";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "sleep 0.2\n"
                              << "cat '" << (dir / "out").string() << "' > '"
                              << (dir / "snapshot").string() << "'\n"
                              << "echo \"called with $# arguments\" >> '"
                              << (dir / "calls").string() << "'\n"
                              << "exit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // Runs the program with the clock frozen at `clock` seconds through
    // libfaketime, or on the real clock when clock is empty. `redirect`
    // replaces the default ">out". PATH holds only the private directory and
    // the system's, so "pause" is unknown unless a fake one is installed.
    Result
    Run(const std::string& clock, const std::string& args = "", const std::string& redirect = "")
    {
        std::string cmd = "cd '" + dir.string() + "' && PATH='" + dir.string() + "':/usr/bin:/bin";
        if (!clock.empty()) {
#ifdef FAKETIME_LIBRARY
            // A sanitizer runtime wants to be loaded first; libfaketime is harmless there.
            cmd += " LD_PRELOAD=" FAKETIME_LIBRARY " FAKETIME_FMT=%s FAKETIME=" + clock +
                   " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0";
#else
            ADD_FAILURE() << "this suite cannot set the clock";
#endif
        }
        cmd += std::string(" '") + PWGEN_BINARY + "' " + args + " " +
               (redirect.empty() ? ">out" : redirect) + " 2>err </dev/null";
        const int raw = std::system(cmd.c_str());
        Result r{-1, Slurp(dir / "out"), Slurp(dir / "err")};
        if (raw != -1 && WIFEXITED(raw)) {
            r.status = WEXITSTATUS(raw);
        }
        return r;
    }

    fs::path dir;
};

#endif
