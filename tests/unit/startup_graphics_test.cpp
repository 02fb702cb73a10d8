// InitGraphics on a real X server (a private Xvfb): a back buffer that cannot be created is reported
// like a missing graphics mode, with nothing left open.
#include <gtest/gtest.h>

#include <allegro.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/graphics.h"
#include "core/graphics_test.h"

namespace {

pid_t xvfb = -1;

class StartUp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = fork();
        ASSERT_GE(xvfb, 0);
        if (xvfb == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        ASSERT_GT(n, 0) << "Xvfb did not start";
        setenv("DISPLAY", (":" + std::string(number, strcspn(number, "\n"))).c_str(), 1);
        ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, nullptr), 0) << allegro_error;
    }
    static void TearDownTestSuite()
    {
        allegro_exit();  // while the X server still answers
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
    void TearDown() override { backBufferCreator = create_bitmap; }

    // Runs InitGraphics with the message box falling back to text (no xmessage on the path), and
    // returns what it wrote to stdout and stderr.
    static std::string InitGraphicsMessage(int& result)
    {
        const std::string file = ::testing::TempDir() + "pk_startup_" + std::to_string(getpid());
        const std::string path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", "/nonexistent", 1);
        fflush(stdout);
        fflush(stderr);
        const int savedOut = dup(1), savedErr = dup(2);
        const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        result = InitGraphics();
        fflush(stdout);
        fflush(stderr);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        close(out);
        setenv("PATH", path.c_str(), 1);
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        std::remove(file.c_str());
        return s.str();
    }
};

TEST_F(StartUp, ABackBufferThatCannotBeCreatedIsReportedLikeNoGraphicsMode)
{
    backBufferCreator = [](int, int) -> BITMAP* { return nullptr; };
    int result = -1;
    const std::string message = InitGraphicsMessage(result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message, "Unable to set any graphic mode\nNot enough memory for the back buffer\n");
    EXPECT_EQ(back_buffer, nullptr);
    EXPECT_EQ(screen, nullptr) << "the graphics mode was left open";

    // Nothing was left half started: the next attempt opens the mode as usual.
    backBufferCreator = create_bitmap;
    const std::string again = InitGraphicsMessage(result);
    ASSERT_EQ(result, 0) << again;
    EXPECT_NE(back_buffer, nullptr);
    ReleaseGraphics();
}

}  // namespace
