#include "platform/headless/input_script.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "platform/input_manager.h"

namespace {

TEST(InputScript, ParsesCommandsAndKeyNames) {
    std::vector<InputScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("# title\n"
                                 "5 press Escape   # quit\n"
                                 "2 down num8\n"
                                 "3 mouse 1023 767\n"
                                 "3 dblclick right\n"
                                 "4 wheel -120\n"
                                 "6 close\n",
                                 &commands, &error))
        << error;
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[0].frame, 2u);  // sorted by frame
    EXPECT_EQ(commands[0].a, 104);
    EXPECT_EQ(commands[5].kind, InputScriptCommand::KEY_UP);  // press releases a frame later
    EXPECT_EQ(commands[5].frame, 6u);

    const struct {
        const char* name;
        int code;
    } keys[] = {{"Enter", 13}, {"a", 65}, {"Z", 90}, {"0", 48}, {"9", 57}, {"27", 27},
                {"F12", 123}, {"LButton", 1}, {"Plus", 187}, {"numminus", 109}, {"F13", -1}, {"?", -1}};
    for (const auto& k : keys) EXPECT_EQ(ParseVirtualKey(k.name), k.code) << k.name;
}

TEST(InputScript, RejectsMalformedLinesWithTheirLineNumber) {
    const char* bad[] = {"0 press Enter", "x press Enter", "1 press", "1 press Nope", "1 mouse 1024 0",
                         "1 dblclick middle", "1 wheel 0", "1 jump", "1 close now"};
    for (const char* line : bad) {
        std::vector<InputScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ParseInputScript(std::string("\n") + line, &commands, &error)) << line;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(InputScript, AByteOrderMarkAtTheStartIsAccepted) {
    std::vector<InputScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("\xEF\xBB\xBF" "1 press Escape\n", &commands, &error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].a, 27);
    // Only at the start: elsewhere it is no part of a command.
    EXPECT_FALSE(ParseInputScript("1 press Escape\n\xEF\xBB\xBF" "2 close\n", &commands, &error));
}

// A message about a line with control bytes in it shows the whole line, the
// bytes spelled out: printed as they are, a NUL would cut the message short.
TEST(InputScript, ErrorsShowControlBytesSpelledOut) {
    std::vector<InputScriptCommand> commands;
    std::string error;
    const char line[] = "1 press Esc\0ape\x7F!\n";
    EXPECT_FALSE(ParseInputScript(std::string(line, sizeof line - 1), &commands, &error));
    EXPECT_EQ(error, "line 1: unknown key 'Esc\\x00ape\\x7F!'");
    EXPECT_EQ(error.find('\0'), std::string::npos);
}

// A key that goes down and comes up in the same frame of a script is one
// press, as a tap between two frames of a window is: held in that frame,
// released in the next.
TEST(HeadlessBackend, AKeyDownAndUpInOneFrameIsOnePress) {
    HeadlessOptions options;
    options.inputScript = "2 down 5\n2 up 5\n2 down LButton\n2 up LButton\n";
    HeadlessBackend backend(options);
    ASSERT_TRUE(backend.Open());
    InputManager input(&backend.GetInput());
    for (int key : kGameKeys) input.AddKey(key);
    PublishInputManager(&input);
    std::string seen;
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        backend.SetNextFrame(frame);
        PollInput();
        for (int vk : {53, 1}) seen += IsKeyPressed(vk) ? 'p' : IsKeyDown(vk) ? 'h' : '.';
        seen += ' ';
    }
    PublishInputManager(nullptr);
    // In the order they came: the button's down waits behind the key's up.
    EXPECT_EQ(seen, ".. h. ph .p .. ");
}

TEST(HeadlessBackend, FeedsKeysAndEventsFrameByFrame) {
    HeadlessOptions options;
    options.inputScript = "2 down Enter\n3 up Enter\n3 mouse 10 20\n3 wheel 120\n";
    HeadlessBackend backend(options);
    ASSERT_TRUE(backend.Open());
    backend.SetNextFrame(1);
    EXPECT_FALSE(backend.GetInput().IsVirtualKeyDown(13));
    backend.SetNextFrame(2);
    EXPECT_TRUE(backend.GetInput().IsVirtualKeyDown(13));
    backend.SetNextFrame(3);
    EXPECT_FALSE(backend.GetInput().IsVirtualKeyDown(13));
    int x, y;
    backend.GetInput().GetMousePosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    PlatformEvent event;
    ASSERT_TRUE(backend.GetEvents().PollEvent(&event));
    EXPECT_EQ(event.kind, PEVENT_KEY_UP);
    ASSERT_TRUE(backend.GetEvents().PollEvent(&event));
    EXPECT_EQ(event.kind, PEVENT_WHEEL);
    EXPECT_EQ(event.value, 120);
    EXPECT_FALSE(backend.GetEvents().PollEvent(&event));
    // The virtual clock moves only when slept on.
    uint32_t t = backend.GetClock().NowMs();
    backend.GetClock().SleepMs(16);
    EXPECT_EQ(backend.GetClock().NowMs() - t, 16u);
}

}  // namespace
