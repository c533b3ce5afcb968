#include "camp/camp_standins.h"

#include "platform/task.h"
#include "ui/message_window.h"

namespace {

constexpr int kStandInLayout = 5;  // the plain box in the middle of the screen

}  // namespace

void RunStandInScreen(const char* text) {
    MessageRequest request;
    int done = 0;
    InitMessageRequest(&request, kStandInLayout, 1, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&request);
    while (done != 0) WaitFrames(1);
}
