#include "App/EventDispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each fake handler appends its letter to the trace and answers by a small script.
struct Script {
    std::string trace;
    int32_t quit = 0;
    int32_t rewriteOnce = 1; // handler B turns a left press (6) into a control press (202) once
};

int32_t HandlerA(UIEvent& event, void* context)
{
    auto& s = *static_cast<Script*>(context);
    s.trace += "A" + std::to_string(event.code) + " ";
    if (event.code == kEventQuit) {
        s.quit = 1;
        return kEventPassOn;
    }
    return event.code == 99 ? kEventConsumed : kEventPassOn;
}

int32_t HandlerB(UIEvent& event, void* context)
{
    auto& s = *static_cast<Script*>(context);
    s.trace += "B" + std::to_string(event.code) + " ";
    if (event.code == kEventLeftDown && s.rewriteOnce) {
        s.rewriteOnce = 0;
        event.code = kEventControlPressed;
        event.id = 31000;
        return kEventPassOn;
    }
    if (event.code == kEventLeftUp) {
        event.pointerX = 0.5f;
        return 2; // neither consumed nor passed on
    }
    return kEventPassOn;
}

int32_t HandlerC(UIEvent& event, void* context)
{
    auto& s = *static_cast<Script*>(context);
    s.trace += "C" + std::to_string(event.code) + " ";
    return event.code == kEventControlPressed ? kEventConsumed : kEventPassOn;
}

constexpr DispatchHandler kHandlers[] = {HandlerA, HandlerB, HandlerC};

int32_t Dispatch(Script& s, int32_t code)
{
    UIEvent event;
    event.code = code;
    return RunEventDispatch(event, kHandlers, 3, &s, &s.quit);
}

TEST(EventDispatchTest, EveryHandlerSeesAnUnconsumedEventInOrder)
{
    Script s;
    EXPECT_EQ(Dispatch(s, kEventIdle), kEventPassOn);
    EXPECT_EQ(s.trace, "A0 B0 C0 ");
}

TEST(EventDispatchTest, ConsumedEventGoesNoFurther)
{
    Script s;
    EXPECT_EQ(Dispatch(s, 99), kEventConsumed);
    EXPECT_EQ(s.trace, "A99 ");
}

TEST(EventDispatchTest, RewrittenEventRestartsFromTheTop)
{
    Script s;
    EXPECT_EQ(Dispatch(s, kEventLeftDown), kEventConsumed);
    EXPECT_EQ(s.trace, "A6 B6 A202 B202 C202 ");
}

TEST(EventDispatchTest, AResultOtherThanZeroOrOneSkipsTheRewriteTest)
{
    // B changes the event but answers 2, so its own answer is no rewrite; the next handler that
    // passes it on sees an event that differs from the kept copy, and the dispatch restarts once.
    Script s;
    EXPECT_EQ(Dispatch(s, kEventLeftUp), kEventPassOn);
    EXPECT_EQ(s.trace, "A7 B7 C7 A7 B7 C7 ");
}

TEST(EventDispatchTest, QuitFlagStopsTheDispatch)
{
    Script s;
    EXPECT_EQ(Dispatch(s, kEventQuit), kEventConsumed);
    EXPECT_EQ(s.trace, "A205 ");
}

TEST(UIEventTest, EqualityComparesEveryField)
{
    UIEvent a, b;
    EXPECT_EQ(a, b);
    b.control = reinterpret_cast<Control*>(&b);
    EXPECT_FALSE(a == b);
    b = a;
    b.data = intptr_t(1) << 40; // beyond 32 bits
    EXPECT_FALSE(a == b);
    b = a;
    b.spare = 1;
    EXPECT_FALSE(a == b);
}

} // namespace
