// End-to-end tests of the built program. The clock is set from outside with
// libfaketime, frozen at a whole second, since the program reads it only
// through time().

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#ifndef PWGEN_BINARY
#error "PWGEN_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

namespace
{

const std::string kBanner =
    "Password Generator\n"
    "By tamberwick (#530946)\n"
    "Generating Password...\n"
    "Password Generated.\n"
    "Your password is: ";

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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
    void InstallFakePause(int status)
    {
        const fs::path script = dir / "pause";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "cat '" << (dir / "out").string() << "' > '"
                              << (dir / "snapshot").string() << "'\n"
                              << "echo \"called with $# arguments\" >> '"
                              << (dir / "calls").string() << "'\n"
                              << "exit " << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // Runs the program with the clock frozen at `clock` seconds (or the real
    // clock when clock is empty). `redirect` replaces the default ">out".
    Result Run(const std::string& clock, const std::string& args = "",
               const std::string& redirect = "")
    {
        std::string cmd = "cd '" + dir.string() + "' && PATH='" + dir.string() + "':/usr/bin:/bin";
        if (!clock.empty()) {
            // A sanitizer runtime wants to come first; libfaketime is harmless there.
            cmd += " LD_PRELOAD=" FAKETIME_LIBRARY " FAKETIME_FMT=%s FAKETIME=" + clock +
                   " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0";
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

// Expected passwords derived independently of this code.
struct ClockCase {
    const char* clock;
    const char* password;
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c)
{
    return os << "clock " << c.clock;
}

class ProgramClock : public ProgramTest, public testing::WithParamInterface<ClockCase>
{
};

TEST_P(ProgramClock, PrintsExactlyTheFiveLines)
{
    const ClockCase c = GetParam();
    const Result r = Run(c.clock);
    EXPECT_EQ(r.out, kBanner + c.password + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramClock,
                         testing::Values(ClockCase{"1", "ZM7Hyt76CIS"},  // length 11, 7 passes
                                         ClockCase{"0", "ch3m26"},       // length 6, 4 passes
                                         ClockCase{"4294967295", "Hg2BHF1Rh9g"},
                                         ClockCase{"4294967296", "ch3m26"}));  // only the low 32 bits

TEST_F(ProgramTest, ArgumentsMakeNoDifference)
{
    const Result r = Run("1", "--help -x 'two words' 42");
    EXPECT_EQ(r.out, kBanner + "ZM7Hyt76CIS\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProgramTest, PasswordsHaveThreeDigitsAndLettersOnly)
{
    std::set<std::size_t> lengths;
    bool digitMovedOffTheEnd = false;
    for (long clock = 1700000000; clock < 1700000000 + 120; clock++) {
        const Result r = Run(std::to_string(clock));
        ASSERT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
        ASSERT_EQ(r.out.back(), '\n');
        const std::string pw = r.out.substr(kBanner.size(), r.out.size() - kBanner.size() - 1);
        int digits = 0;
        for (char ch : pw) {
            const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
            const bool digit = ch >= '0' && ch <= '9';
            ASSERT_TRUE(letter || digit) << "clock " << clock << ": " << pw;
            digits += digit ? 1 : 0;
        }
        EXPECT_EQ(digits, 3) << "clock " << clock << ": " << pw;
        ASSERT_GE(pw.size(), 6U) << pw;
        ASSERT_LE(pw.size(), 16U) << pw;
        lengths.insert(pw.size());
        for (std::size_t i = pw.size() - 3; i < pw.size(); i++) {
            digitMovedOffTheEnd |= std::isdigit(static_cast<unsigned char>(pw[i])) == 0;
        }
    }
    EXPECT_EQ(lengths.size(), 11U) << "every length from 6 to 16 should occur";
    EXPECT_TRUE(digitMovedOffTheEnd) << "the shuffle never moved a digit";
}

TEST_F(ProgramTest, SameSecondGivesSamePassword)
{
    const Result first = Run("1234567890");
    const Result second = Run("1234567890");
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, Run("1234567891").out);
}

TEST_F(ProgramTest, RealClockRunSucceeds)
{
    const Result r = Run("");
    EXPECT_EQ(r.out.compare(0, kBanner.size(), kBanner), 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProgramTest, PauseIsHandedOverOnceAfterAllLinesAreFlushed)
{
    InstallFakePause(7);  // its failure must not become the program's
    const Result r = Run("1");
    EXPECT_EQ(Slurp(dir / "snapshot"), kBanner + "ZM7Hyt76CIS\n");
    EXPECT_EQ(Slurp(dir / "calls"), "called with 0 arguments\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProgramTest, UnknownPauseIsSilentAndSucceeds)
{
    ASSERT_FALSE(fs::exists(dir / "pause"));
    const Result r = Run("1");
    EXPECT_EQ(r.err, "");  // the shell's "pause: not found" stays hidden
    EXPECT_EQ(r.status, 0);
}

struct WriteFailure {
    const char* name;
    const char* redirect;
};

std::ostream& operator<<(std::ostream& os, const WriteFailure& c)
{
    return os << c.name;
}

class ProgramWriteFailure : public ProgramTest, public testing::WithParamInterface<WriteFailure>
{
};

TEST_P(ProgramWriteFailure, ReportsOnStderrStillPausesAndExitsWithOne)
{
    InstallFakePause(0);
    // Real clock: libfaketime opens its own files at start-up and would take
    // a closed descriptor 1 for one of them.
    const Result r = Run("", "", GetParam().redirect);
    EXPECT_EQ(r.err, "password-generator: cannot write the password to standard output\n");
    EXPECT_EQ(Slurp(dir / "calls"), "called with 0 arguments\n");
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramWriteFailure,
                         testing::Values(WriteFailure{"FullDevice", ">/dev/full"},
                                         WriteFailure{"ClosedStdout", ">&-"}),
                         [](const testing::TestParamInfo<WriteFailure>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
