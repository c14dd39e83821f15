/*
 * Tests RunProcess, the loop that steps a process at a fixed rate and draws frames, against a
 * scripted fixture that journals every call the loop makes. Each test builds TestProcess objects
 * whose onUpdate hooks steer the run: they queue events with Next or At, start nested processes,
 * hand over to a successor, and end the run by setting state to 0. Afterwards the test compares
 * the journal, filtered with Only to the names it cares about and kept in order, against the
 * expected sequence. The sections cover steps and frames, nested processes and their unwinding,
 * handing over, input across processes, the window in the background, device rebuilds and close
 * requests.
 */
#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/Timer.h"
#include "engine/XProcess.h"
#include "engine/profile.h"
#include "mainloop/MainLoop.h"
#include "media/TextureManager.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "tests/mainloop/LoopFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Type = SyntheticEvent::Type;

// ---------------------------------------------------------------------------------------------
// Steps and frames

class StepsDue : public LoopTest, public testing::WithParamInterface<bool> {};

// Runs twice, drawing on every pass or only on passes that ran a step, with the same steps due.
TEST_P(StepsDue, StepsFollowTheClockAndFramesFollowTheSteps) {
    const bool renderEveryPass = GetParam();
    // Steps due at each of five passes: 1, 0, 3, 0 and 2, six steps in all, so step 6 is the
    // second step of the fifth pass.
    stepsPerPump = {1, 0, 3, 0, 2};
    auto process = std::make_unique<TestProcess>("a");
    // Ending at step 6 means the fifth pass draws nothing after its two updates, in both modes.
    process->onUpdate = [](TestProcess& self, int step) {
        if (step == 6) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), renderEveryPass);
    // With drawing on every pass, the second and fourth passes draw although no step ran. The pass
    // with three steps draws once, after all three updates, not after each.
    const Strings drawnOnEveryPass = {"pump",     "a.Update", "a.Render", "pump",
                                      "a.Render", "pump",     "a.Update", "a.Update",
                                      "a.Update", "a.Render", "pump",     "a.Render",
                                      "pump",     "a.Update", "a.Update", "pump"};
    // A pass with no step due and no message rests until the next step's edge (half a step,
    // 8.3 ms, rounded up) instead of looking into the queue again at once.
    const Strings drawnAfterSteps = {
        "pump",     "a.Update", "a.Render", "pump",   "wait 9", "pump",     "a.Update", "a.Update",
        "a.Update", "a.Render", "pump",     "wait 9", "pump",   "a.Update", "a.Update", "pump"};
    // Only the pass rhythm is compared: updates, renders, pumps and waits, in the order they
    // happened.
    EXPECT_EQ(Only({"pump", "a.Update", "a.Render", "wait 9"}),
              renderEveryPass ? drawnOnEveryPass : drawnAfterSteps);
}

// testing::Bool gives the two instances, false and true.
INSTANTIATE_TEST_SUITE_P(RenderEveryPass, StepsDue, testing::Bool());

// The step time handed to each update is checked, and so are the drawing stages of a frame, the
// frame-rate text and the profile sections.
TEST_F(LoopTest, EveryStepIsASixtiethAndEveryFrameHasItsStagesInOrder) {
    LogCapture log;
    // With the frame rate shown, each frame draws text between BeginScene and EndScene.
    App.showFps = true;
    auto process = std::make_unique<TestProcess>("b");
    std::vector<float> times;
    process->onUpdate = [&](TestProcess& self, int step) {
        // stepTimes is filled by the process on each step; the last entry is the time of the step
        // now running.
        times.push_back(self.stepTimes.back());
        if (step == 3) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    // Three steps, each given exactly one sixtieth of a second, with no drift from the real time
    // between passes.
    EXPECT_EQ(times, (std::vector<float>(3, 1.0f / 60.0f)));
    // 0.016666668f is the float nearest one sixtieth, so the step time is a float one sixtieth and
    // not a rounded double.
    EXPECT_EQ(times[0], 0.016666668f);
    // The third step ends the process, so it gets Update and AfterUpdate but none of the three
    // render stages. The first two steps run all five stages in this order.
    EXPECT_EQ(Only({"b.Update", "b.AfterUpdate", "b.PreRender", "b.Render", "b.PostRender"}),
              (Strings{"b.Update", "b.AfterUpdate", "b.PreRender", "b.Render", "b.PostRender",
                       "b.Update", "b.AfterUpdate", "b.PreRender", "b.Render", "b.PostRender",
                       "b.Update", "b.AfterUpdate"}));
    // The calls that make up one frame, as the script records them; other calls in between are
    // ignored.
    const Strings frame = {"Clear 3 00000000 1.0 0", "BeginScene", "EndScene", "Present"};
    Strings drawing;
    // Keeps the frame calls from the script's journal and collapses any DrawText to its name,
    // because the text it carries differs from frame to frame.
    for (const std::string& call : script.calls) {
        if (std::find(frame.begin(), frame.end(), call) != frame.end() ||
            call.starts_with("DrawText")) {
            drawing.push_back(call.starts_with("DrawText") ? "DrawText" : call);
        }
    }
    EXPECT_EQ(drawing,
              (Strings{"Clear 3 00000000 1.0 0", "BeginScene", "DrawText", "EndScene", "Present",
                       "Clear 3 00000000 1.0 0", "BeginScene", "DrawText", "EndScene", "Present"}));
    // The first text drawn is the frame rate, which reads 0 until it has first been measured.
    EXPECT_EQ(script.texts.front(), "0") << "the frame rate before it was first measured";

    // ProfilePrint writes to the captured log; each loop section must appear there under its name
    // in double quotes.
    ProfilePrint();
    for (const char* tag :
         {"main_update", "main_render", "main_render_clear_buffer", "main_render_begin_drawing",
          "main_render_proc_render", "main_render_post_render", "main_render_present"}) {
        EXPECT_NE(log.Text().find(std::string("\"") + tag + "\""), std::string::npos) << tag;
    }
}

// A process that ends in its first step gets no render stage, is ended once, and the loop's
// globals are left clear.
TEST_F(LoopTest, ProcessEndingInItsFirstStepIsNeverDrawnEndsOnceAndIsDeleted) {
    auto process = std::make_unique<TestProcess>("a");
    // Result 7 is set in the step that ends the process; End then changes it to 99.
    process->onUpdate = [](TestProcess& self, int) {
        self.state = 0;
        self.result = 7;
    };
    process->onEnd = [](TestProcess& self) { self.result = 99; };
    // RunProcess returns 7, not 99: the value End writes never reaches the caller.
    EXPECT_EQ(RunProcess(std::move(process), true), 7) << "the result as it was before End";
    EXPECT_EQ(Only({"a.Begin", "a.Update", "a.AfterUpdate", "a.PreRender", "a.Render",
                    "a.PostRender", "a.End", "a.deleted"}),
              (Strings{"a.Begin", "a.Update", "a.AfterUpdate", "a.End", "a.deleted"}));
    // Nothing was drawn, so the device never presented.
    EXPECT_EQ(CountCalls("Present"), 0);
    EXPECT_EQ(CurrentProcess, nullptr);
    EXPECT_EQ(RunningProcess, nullptr);
    // The run leaves Mouse.suppress set.
    EXPECT_TRUE(Mouse.suppress);
}

// A null process is not run at all: it returns 0 without a single pump.
TEST_F(LoopTest, NullProcessReturnsZeroAtOnce) {
    EXPECT_EQ(RunProcess(nullptr, false), 0);
    EXPECT_EQ(pumps, 0);
}

// The first cooperative-level check reports the device lost; later checks report it ready.
TEST_F(LoopTest, DeviceThatIsNotReadyDrawsNothingThatPass) {
    script.cooperativeLevelResults = {kGfxDeviceLost};
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [](TestProcess& self, int step) {
        if (step == 3) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    // Step 1 runs but its frame is not drawn; step 2 draws; step 3 ends the process before
    // drawing.
    EXPECT_EQ(Only({"a.Update", "a.Render"}),
              (Strings{"a.Update", "a.Update", "a.Render", "a.Update"}));
}

// Setting flag to 1 in a step skips the present of that step's frame, and the loop sets flag back
// to 0 before the next step.
TEST_F(LoopTest, SkipPresentFlagSkipsOnePresentAndIsCleared) {
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [](TestProcess& self, int step) {
        if (step == 1) {
            self.flag = 1;
        }
        if (step == 2) {
            // By step 2 the loop has already cleared the flag.
            EXPECT_EQ(self.flag, 0);
        }
        if (step == 3) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    // Steps 1 and 2 both render, but only the second frame is presented.
    EXPECT_EQ(Only({"a.Render"}).size(), 2u);
    EXPECT_EQ(CountCalls("Present"), 1);
}

// ---------------------------------------------------------------------------------------------
// Nested processes

TEST_F(LoopTest, NestedProcessReturnsItsResultToTheOneBelow) {
    // The outer process runs an inner one from inside its first step and ends at its second.
    auto outer = std::make_unique<TestProcess>("outer");
    outer->onUpdate = [](TestProcess& self, int step) {
        if (step == 1) {
            auto inner = std::make_unique<TestProcess>("inner");
            inner->onUpdate = [](TestProcess& own, int) {
                // While the inner runs, both globals point at it.
                EXPECT_EQ(RunningProcess, &own);
                EXPECT_EQ(CurrentProcess, &own);
                own.result = 5;
                own.state = 0;
            };
            // RunProcess returns the inner's result once the inner has ended.
            EXPECT_EQ(RunProcess(std::move(inner), false), 5);
            // After the nested run returns, RunningProcess is null, not the outer process,
            // although the outer's step is still going.
            EXPECT_EQ(RunningProcess, nullptr) << "not the outer process again";
            // CurrentProcess is the outer again as soon as the inner is gone.
            EXPECT_EQ(CurrentProcess, &self);
        } else {
            self.state = 0;
        }
    };
    // The outer never sets a result, and 0 comes back.
    EXPECT_EQ(RunProcess(std::move(outer), false), 0);
    // The outer is suspended before the inner begins and resumed only after the inner is ended and
    // deleted.
    EXPECT_EQ(Only({"outer.Suspend", "inner.Begin", "inner.End", "inner.deleted", "outer.Resume",
                    "outer.End", "outer.deleted"}),
              (Strings{"outer.Suspend", "inner.Begin", "inner.End", "inner.deleted", "outer.Resume",
                       "outer.End", "outer.deleted"}));
}

// ---------------------------------------------------------------------------------------------
// Handing over

// Makes the next process of a chain through a function of the test.
class Successor final : public ProcessSuccessor {
public:
    // Each MakeNext calls the stored function again, so a single Successor can make a new process
    // every time it is asked.
    explicit Successor(std::function<std::unique_ptr<XProcess>()> make) : make(std::move(make)) {}
    std::unique_ptr<XProcess> MakeNext() override { return make(); }

private:
    std::function<std::unique_ptr<XProcess>()> make;
};

// Ten processes, each handing over to the next in its second step, under a process that started
// the first; the last ends with its result. Journalled: each one's first pass (the pump), the
// process stack's depth and the machine's stack at its steps.
TEST_F(LoopTest, HandedOverProcessesRunOneAfterAnotherInTheSameCallAndPlace) {
    // Ten games in a chain: each hands over at its second step except the last, which ends with
    // result 7.
    constexpr int kChain = 10;
    std::vector<int> firstPumps;
    std::vector<int> handOverPumps;
    std::vector<std::size_t> depths;
    std::vector<const void*> frames;
    int made = 0;
    XProcess* below = nullptr;
    std::function<std::unique_ptr<XProcess>()> make;
    // next captures make by reference before make is assigned, so each MakeNext calls make as it
    // stands at that moment.
    Successor next([&make] { return make(); });
    // Each call makes the next game, numbered by made, so made is also the number of the game
    // stepping now.
    make = [&]() -> std::unique_ptr<XProcess> {
        auto game = std::make_unique<TestProcess>("game" + std::to_string(++made));
        game->onUpdate = [&](TestProcess& self, int step) {
            // Depth of the process stack and address of this step's machine frame, taken at every
            // game step.
            depths.push_back(ProcessStack().size());
            // __builtin_frame_address(0) is the GCC and Clang builtin for the current frame. The
            // same value at every step shows that handing over does not nest one loop call inside
            // another.
            frames.push_back(__builtin_frame_address(0));
            // Every game in the chain covers the menu, not the game before it.
            EXPECT_EQ(self.covered, below);
            // Step 1 records its pass. Step 2 hands over if fewer than ten games exist, so game 10
            // ends at its second step instead.
            if (step == 1) {
                firstPumps.push_back(pumps);
            } else if (made < kChain) {
                handOverPumps.push_back(pumps);
                self.HandOver(next);
            } else {
                self.result = 7;
                self.state = 0;
            }
        };
        return game;
    };
    auto menu = std::make_unique<TestProcess>("menu");
    // The menu's address is taken before the pointer is moved into RunProcess.
    below = menu.get();
    int32_t gameResult = 0;
    menu->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            // The whole chain runs inside the menu's first step; the call returns the last game's
            // result.
            gameResult = RunProcess(make(), false);
        } else {
            self.state = 0;
        }
    };
    RunProcess(std::move(menu), false);

    EXPECT_EQ(gameResult, 7) << "the last one's result";
    EXPECT_EQ(made, kChain);
    // Twenty steps in all, two per game, each with exactly the menu and one game on the stack.
    EXPECT_EQ(depths, std::vector<std::size_t>(2 * kChain, 2)) << "the menu and one game, always";
    EXPECT_EQ(std::count(frames.begin(), frames.end(), frames.front()), 2 * kChain)
        << "every game steps at the same depth of the machine's stack";
    // No pass is spent between two of them: the next one steps at the pass after the handing
    // over, as a process started inside that step would.
    ASSERT_EQ(handOverPumps.size(), static_cast<std::size_t>(kChain - 1));
    // firstPumps[0] belongs to game 1, so game i + 2's first pass is compared with the
    // handing-over pass of game i + 1. For example, a handover at pass 4 means the next game first
    // steps at pass 5.
    for (std::size_t i = 0; i < handOverPumps.size(); ++i) {
        EXPECT_EQ(firstPumps.at(i + 1), handOverPumps[i] + 1) << "game " << i + 2;
    }
    // Each one is ended and gone before the next is made, which covers the menu in its place.
    const Strings order = Only({"game1.End", "game1.deleted", "menu.Resume", "menu.Suspend",
                                "game2.Begin", "game2.Update"});
    // The first eight journal entries cover game 1's end and game 2's start; later games repeat
    // the pattern.
    ASSERT_GE(order.size(), 8u);
    // Between two games the menu is resumed and suspended again before the next game begins.
    EXPECT_EQ(Strings(order.begin(), order.begin() + 8),
              (Strings{"menu.Suspend", "game1.End", "game1.deleted", "menu.Resume",
                       "menu.Suspend", "game2.Begin", "game2.Update", "game2.Update"}));
    EXPECT_EQ(CurrentProcess, nullptr);
    EXPECT_EQ(RunningProcess, nullptr);
}

// A successor that throws: the process that handed over is still ended and deleted, and the
// exception reaches the caller of RunProcess.
TEST_F(LoopTest, ASuccessorThatFailsLeavesNothingBehindAndItsErrorGoesOn) {
    Successor failing([]() -> std::unique_ptr<XProcess> { throw Exception("no location"); });
    auto first = std::make_unique<TestProcess>("a");
    first->onUpdate = [&failing](TestProcess& self, int) { self.HandOver(failing); };
    EXPECT_THROW(RunProcess(std::move(first), false), Exception);
    EXPECT_EQ(Only({"a.End", "a.deleted"}), (Strings{"a.End", "a.deleted"}));
    EXPECT_EQ(CurrentProcess, nullptr);
    EXPECT_EQ(RunningProcess, nullptr);

    // A successor that returns null: the run ends normally with the handing process's own result.
    Successor none([]() -> std::unique_ptr<XProcess> { return nullptr; });
    auto second = std::make_unique<TestProcess>("b");
    second->onUpdate = [&none](TestProcess& self, int) {
        self.result = 4;
        self.HandOver(none);
    };
    EXPECT_EQ(RunProcess(std::move(second), false), 4) << "nothing in its place: its own word";
    EXPECT_EQ(CurrentProcess, nullptr);
}

// One case of an exit from deep inside a stack of three nested processes.
struct UnwindCase {
    const char* name;
    bool quit; // the inner process posts the quit message, else it throws an Exception
};

class Unwinding : public LoopTest, public testing::WithParamInterface<UnwindCase> {};

// Whichever way the exit comes, every process on the stack is ended and deleted, innermost first.
TEST_P(Unwinding, NestedProcessesAreEndedAndDeletedInnerToOuter) {
    const bool quit = GetParam().quit;
    auto outer = std::make_unique<TestProcess>("outer");
    outer->onUpdate = [quit](TestProcess&, int step) {
        if (step != 1) {
            return;
        }
        auto middle = std::make_unique<TestProcess>("middle");
        middle->onUpdate = [quit](TestProcess&, int) {
            auto inner = std::make_unique<TestProcess>("inner");
            // Only the inner's second step acts, so the inner is already running its own loop when
            // the quit or the error comes.
            inner->onUpdate = [quit](TestProcess&, int innerStep) {
                if (innerStep != 2) {
                    return;
                }
                if (quit) {
                    // The posted quit message makes the run throw ExceptionQuit out of every
                    // nested level.
                    PostQuitMessage(0);
                } else {
                    throw Exception("broken");
                }
            };
            RunProcess(std::move(inner), false);
            // Reaching this line would mean the inner run returned instead of unwinding through
            // the middle process.
            ADD_FAILURE() << "the inner loop never returns";
        };
        RunProcess(std::move(middle), false);
        ADD_FAILURE() << "the middle loop never returns";
    };
    if (quit) {
        EXPECT_THROW(RunProcess(std::move(outer), false), ExceptionQuit);
    } else {
        EXPECT_THROW(RunProcess(std::move(outer), false), Exception);
    }
    // Each process below is resumed before it is ended. The inner, being on top, is ended without
    // a resume.
    EXPECT_EQ(Only({"inner.End", "inner.deleted", "middle.Resume", "middle.End", "middle.deleted",
                    "outer.Resume", "outer.End", "outer.deleted"}),
              (Strings{"inner.End", "inner.deleted", "middle.Resume", "middle.End",
                       "middle.deleted", "outer.Resume", "outer.End", "outer.deleted"}));
    EXPECT_EQ(CurrentProcess, nullptr);
    EXPECT_EQ(RunningProcess, nullptr);
}

// The name generator gives the instances the names quit and error.
INSTANTIATE_TEST_SUITE_P(Throws, Unwinding,
                         testing::Values(UnwindCase{"quit", true}, UnwindCase{"error", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// End throws, and the process is still deleted; the exception from End reaches the caller.
TEST_F(LoopTest, ProcessWhoseEndThrowsIsStillDeleted) {
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [](TestProcess& self, int) { self.state = 0; };
    process->onEnd = [](TestProcess&) { throw Exception("cannot end"); };
    EXPECT_THROW(RunProcess(std::move(process), false), Exception);
    EXPECT_EQ(Only({"a.End", "a.deleted"}), (Strings{"a.End", "a.deleted"}));
    EXPECT_EQ(CurrentProcess, nullptr);
}

// Checks how a left press that ended an inner process reaches, or does not reach, the process
// below it.
class PressesAcrossProcesses : public LoopTest {
protected:
    // The outer process's left button from its second step on, step by step, when its first
    // step ran an inner process that ended on a left press, handing the press on or not. The
    // button goes up after the outer's step releaseAt and down again after its step
    // pressAgainAt; the outer ends at the press that follows.
    Strings OuterButtonAfterAnInnerEndedOnAPress(bool handsOn, int releaseAt, int pressAgainAt);
};

// The outer's first step runs the inner; every later step records the button as pressed, held or
// up, then queues the release or the press again at the given steps.
Strings PressesAcrossProcesses::OuterButtonAfterAnInnerEndedOnAPress(bool handsOn, int releaseAt,
                                                                     int pressAgainAt) {
    Strings seen;
    auto outer = std::make_unique<TestProcess>("outer");
    outer->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            auto inner = std::make_unique<TestProcess>("inner");
            inner->onUpdate = [&](TestProcess& own, int innerStep) {
                if (innerStep == 1) {
                    // The press is queued for the next pass, so the inner's second step is the
                    // first to see leftPressed.
                    Next(Event(Type::ButtonDown, kKeyLeftButton, 10, 10));
                }
                if (Mouse.leftPressed) {
                    if (handsOn) {
                        // HandOnPress passes the press on to the process below instead of letting
                        // it be used up.
                        Mouse.HandOnPress();
                    }
                    own.state = 0;
                }
            };
            RunProcess(std::move(inner), false);
            return;
        }
        seen.push_back(Mouse.leftPressed ? "pressed" : Mouse.leftHeld ? "held" : "up");
        if (step == releaseAt) {
            Next(Event(Type::ButtonUp, kKeyLeftButton, 10, 10));
        }
        if (step == pressAgainAt) {
            Next(Event(Type::ButtonDown, kKeyLeftButton, 10, 10));
        }
        // Ends at the first step after pressAgainAt that sees the new press, which is always the
        // final entry recorded.
        if (step > pressAgainAt && Mouse.leftPressed) {
            self.state = 0;
        }
    };
    RunProcess(std::move(outer), false);
    return seen;
}

// Steps 2 to 6 of the outer: the press that ended the inner is never seen. The release queued at
// step 3 changes nothing, and the press queued at step 5 is seen at step 6.
TEST_F(PressesAcrossProcesses, ClickThatEndedAProcessIsNotSeenByTheOneBelow) {
    EXPECT_EQ(OuterButtonAfterAnInnerEndedOnAPress(false, 3, 5),
              (Strings{"up", "up", "up", "up", "pressed"}));
}

// A process that was only going when the press came hands it on: the one below takes it as its
// own press once it has taken a step to catch up, and later presses as ever.
TEST_F(PressesAcrossProcesses, APressTheEndingProcessHandsOnReachesTheOneBelowAfterAStep) {
    // Step 2 catches up and reads up, step 3 takes the handed-on press, step 4 reads held and
    // queues the release, steps 5 and 6 read up, and the press queued at step 6 is seen at step 7.
    EXPECT_EQ(OuterButtonAfterAnInnerEndedOnAPress(true, 4, 6),
              (Strings{"up", "pressed", "held", "up", "up", "pressed"}));
}

// A hand already moving on when the ending process hands its press on: the press reaches the one
// below on the thing under where the button went down (left of x 50), not on its neighbour under
// the pointer by the time the press comes again.
TEST_F(PressesAcrossProcesses, AHandedOnPressLandsWhereTheButtonWentDown) {
    // The inner ends on a press at x 10, hands it on, then releases and moves the pointer to x 90
    // before the outer steps again.
    std::string pressedOn;
    auto outer = std::make_unique<TestProcess>("outer");
    outer->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            auto inner = std::make_unique<TestProcess>("inner");
            inner->onUpdate = [&](TestProcess& own, int innerStep) {
                if (innerStep == 1) {
                    // The move comes before the press, so the press happens at x 10.
                    Next(Event(Type::MouseMove, 0, 10, 10));
                    Next(Event(Type::ButtonDown, kKeyLeftButton, 10, 10));
                }
                if (Mouse.leftPressed) {
                    Mouse.HandOnPress();
                    own.state = 0;
                    // Queued after the inner has ended, so the outer's passes read the release and
                    // the move to x 90.
                    Next(Event(Type::ButtonUp, kKeyLeftButton, 10, 10));
                    Next(Event(Type::MouseMove, 0, 90, 10));
                }
            };
            RunProcess(std::move(inner), false);
            return;
        }
        if (Mouse.leftPressed) {
            // x below 50 means the press is read at x 10, where the button went down.
            pressedOn = Mouse.x < 50.0f ? "the thing pressed" : "its neighbour";
            self.state = 0;
        }
    };
    RunProcess(std::move(outer), false);
    EXPECT_EQ(pressedOn, "the thing pressed");
    // Once the handed-on press is taken, the pointer reads its latest position, x 90.
    EXPECT_EQ(Mouse.x, 90.0f) << "the pointer is the player's again once the press is taken";
}

// The step that started a process, with the left button and Escape pressed, goes on once that
// process has ended: what is left of it sees no input at all, so that the press that opened the
// screen does not act again on whatever lies under the pointer by then. Escape, still down at
// the next step, is held there and not pressed a second time.
TEST_F(PressesAcrossProcesses, TheRestOfAStepThatRanAProcessSeesNoInput) {
    // look records, for one moment of the outer's steps, whether the button is down and whether
    // Escape is newly pressed or down.
    Strings seen;
    const auto look = [&seen](const char* when) {
        seen.push_back(std::string(when) + (Mouse.leftPressed || Mouse.leftHeld ? " button" : "") +
                       (Keyboard.KeyPressed(kKeyEscape) ? " escape pressed" : "") +
                       (Keyboard.KeyDown(kKeyEscape) ? " escape down" : ""));
    };
    // Queued before the run starts, so the outer's first step sees both the press and Escape.
    Next(Event(Type::ButtonDown, kKeyLeftButton, 10, 10));
    Next(Event(Type::KeyDown, kKeyEscape, 0, 0));
    auto outer = std::make_unique<TestProcess>("outer");
    outer->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            look("before");
            auto inner = std::make_unique<TestProcess>("inner");
            inner->onUpdate = [](TestProcess& own, int) { own.state = 0; };
            // The inner ends at its first step, and control goes back to the rest of the outer's
            // step 1.
            RunProcess(std::move(inner), false);
            // Expected to see nothing: neither the button nor Escape, though neither went up.
            look("after");
            // The button goes up before the next step, while Escape stays down, so step 2 reads
            // Escape as down but not newly pressed.
            Next(Event(Type::ButtonUp, kKeyLeftButton, 10, 10));
            return;
        }
        look("next");
        self.state = 0;
    };
    RunProcess(std::move(outer), false);
    EXPECT_EQ(seen, (Strings{"before button escape pressed escape down", "after",
                             "next escape down"}));
}

// ---------------------------------------------------------------------------------------------
// In the background

struct InactiveCase {
    const char* name;
    bool gamePaused;
};

class InactiveWindow : public LoopTest, public testing::WithParamInterface<InactiveCase> {};

// Runs with the pause picture shown, or with the game paused, which draws neither the picture nor
// the cursor.
TEST_P(InactiveWindow, SleepsAndRedrawsThePictureWithoutSteps) {
    GamePaused = GetParam().gamePaused;
    // The pause picture gets a 256 by 128 texture, so that its draws can be found by texture id.
    ASSERT_TRUE(TextureManager::CreateTexture(PausePicture, 256, 128, false));
    const int pauseTexture = RecordedTextureId(PausePicture.Texture());
    // The cursor hook journals its position as whole numbers, so the cursor drawn in the
    // background shows in the call list.
    TestLoopClient.onCursor = [](float x, float y) {
        Calls.push_back("cursor " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)));
    };
    int lostAt = 0;
    std::vector<int> pumpOfStep;
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [&](TestProcess& self, int step) {
        pumpOfStep.push_back(pumps);
        if (step == 1) {
            Next(Event(Type::MouseMove, 0, 40, 50));
        }
        if (step == 2) {
            // lostAt is the pass after this step, where the queued FocusLost is read.
            lostAt = pumps + 1;
            Next(Event(Type::FocusLost));
            // Five passes in the background, during which the clock goes on.
            At(lostAt + 5, Event(Type::FocusGained));
        }
        if (step == 5) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);

    // Focus lost: the two messages take two passes, then the background passes sleep and draw
    // until the focus comes back (two messages again).
    EXPECT_EQ(sleeps, (std::vector<uint32_t>(3, 50)));
    // With the game paused, the background passes draw the process but no cursor.
    const Strings background =
        GamePaused ? Strings{"a.PreRender", "a.Render", "a.PostRender"}
                   : Strings{"a.PreRender", "a.Render", "a.PostRender", "cursor 40 50"};
    Strings expected;
    for (int pass = 0; pass < 3; ++pass) {
        expected.push_back("pump");
        expected.insert(expected.end(), background.begin(), background.end());
    }
    Strings inBackground;
    int pump = 0;
    // Counts pumps through the journal and keeps every call from pump lostAt + 2 to lostAt + 4
    // inclusive, that is, the three background passes.
    for (const std::string& call : Calls) {
        pump += call == "pump" ? 1 : 0;
        if (pump >= lostAt + 2 && pump <= lostAt + 4) {
            inBackground.push_back(call);
        }
    }
    EXPECT_EQ(inBackground, expected);

    int pauseDraws = 0;
    for (const RecordedDraw& draw : script.draws) {
        if (draw.texture == pauseTexture) {
            ++pauseDraws;
            // The picture's corners lie 256 apart in x and 128 apart in y, the size of its
            // texture, with half-pixel coordinates; its centre is at 511.5, 383.5.
            EXPECT_EQ(draw.vertices[0].x, 383.5f);
            EXPECT_EQ(draw.vertices[0].y, 319.5f);
            EXPECT_EQ(draw.vertices[2].x, 639.5f);
            EXPECT_EQ(draw.vertices[2].y, 447.5f);
            EXPECT_EQ(draw.vertices[0].z, 900.0f);
        }
    }
    EXPECT_EQ(pauseDraws, GamePaused ? 0 : 3);
    // Both ZFunc states are set once per background pass, and only when the pause picture is
    // drawn.
    EXPECT_EQ(CountCalls("SetRenderState ZFunc 8"), GamePaused ? 0 : 3);
    EXPECT_EQ(CountCalls("SetRenderState ZFunc 4"), GamePaused ? 0 : 3);
    EXPECT_EQ(CountCalls("Present"), 3 + 3) << "three frames in front, three behind";
    // The sound is paused when the focus goes and started again when it returns.
    EXPECT_EQ(audio.Calls(), (Strings{"Open", "Pause", "Start"}));
    EXPECT_FALSE(App.deviceLost) << "a window in the background keeps its device";
    // Back in front, the time spent behind is not made up: one step per pass again.
    ASSERT_EQ(pumpOfStep.size(), 5u);
    // Steps 4 and 5 come on consecutive passes: after the return, no backlog of steps is run for
    // the time spent behind.
    EXPECT_EQ(pumpOfStep[3] + 1, pumpOfStep[4]);
    // The focus comes back at pass lostAt + 5, and step 4 runs two passes later.
    EXPECT_EQ(pumpOfStep[3], lostAt + 7);
}

// Names the two instances pausePicture and gamePaused.
INSTANTIATE_TEST_SUITE_P(Pause, InactiveWindow,
                         testing::Values(InactiveCase{"pausePicture", false},
                                         InactiveCase{"gamePaused", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// In full screen, losing the focus loses the device and draws nothing behind; on return the window
// and device are built anew.
TEST_F(LoopTest, FullScreenInTheBackgroundDrawsNothingAndIsRebuiltOnReturn) {
    // Replaces the fixture's window with a full-screen one before the run.
    OpenGameWindow(true);
    Window* const first = App.window;
    auto process = std::make_unique<TestProcess>("a");
    int lostAt = 0;
    process->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            lostAt = pumps + 1;
            Next(Event(Type::FocusLost));
            At(lostAt + 5, Event(Type::FocusGained));
        }
        if (step == 2) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    EXPECT_EQ(sleeps, (std::vector<uint32_t>(3, 50)));
    // One frame before the focus goes, then one loss and one restore of the device.
    EXPECT_EQ(Only({"a.Render", "a.DeviceLost", "a.DeviceRestored"}),
              (Strings{"a.Render", "a.DeviceLost", "a.DeviceRestored"}));
    EXPECT_EQ(CountCalls("Present"), 1);
    // The window was replaced, and the new one is again full screen.
    EXPECT_NE(App.window, first);
    EXPECT_TRUE(App.window->IsFullScreen());
    EXPECT_FALSE(App.deviceLost);
    EXPECT_TRUE(App.fullScreen);
}

// ---------------------------------------------------------------------------------------------
// Rebuild

TEST_F(LoopTest, LostDeviceRebuildsWindowAndDeviceInOrder) {
    // A texture, so the test can watch textures being released and rebuilt around the process's
    // hooks.
    ASSERT_TRUE(TextureManager::CreateTexture(PausePicture, 256, 128, false));
    // The font hooks journal their calls, so their place in the rebuild order can be checked.
    TestLoopClient.onReleaseFonts = [] { Calls.emplace_back("fonts.release"); };
    TestLoopClient.onRestoreFonts = [] { Calls.emplace_back("fonts.restore"); };
    // The first present reports the device lost, which starts a rebuild.
    script.presentResults = {kGfxDeviceLost};
    Window* const first = App.window;
    auto process = std::make_unique<TestProcess>("a");
    // Checked at the moment DeviceLost runs: textures already gone, the device still alive, the
    // old window still in place, the sound not yet paused.
    process->onDeviceLost = [&](TestProcess&) {
        EXPECT_EQ(PausePicture.Texture(), nullptr) << "textures go first";
        EXPECT_EQ(script.devicesAlive, 1) << "then the process, while the device still lives";
        EXPECT_EQ(App.window, first);
        EXPECT_EQ(audio.Calls(), Strings{"Open"}) << "the sound is paused after the process";
    };
    // Checked at the moment DeviceRestored runs: a new visible windowed window, one device,
    // textures back, the sound paused, the lost flag cleared.
    process->onDeviceRestored = [&](TestProcess&) {
        EXPECT_NE(App.window, first);
        EXPECT_TRUE(App.window->IsVisible());
        EXPECT_FALSE(App.window->IsFullScreen());
        EXPECT_EQ(script.devicesAlive, 1);
        EXPECT_NE(PausePicture.Texture(), nullptr) << "textures are back first";
        EXPECT_EQ(audio.Calls().back(), "Pause") << "the sound comes back last";
        EXPECT_FALSE(App.deviceLost);
    };
    process->onUpdate = [](TestProcess& self, int step) {
        if (step == 3) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    // The step that lost the device draws once, then fonts are released before DeviceLost and
    // restored before DeviceRestored. Stepping goes on after the rebuild until step 3 ends the
    // process.
    EXPECT_EQ(Only({"a.Update", "a.Render", "fonts.release", "a.DeviceLost", "fonts.restore",
                    "a.DeviceRestored"}),
              (Strings{"a.Update", "a.Render", "fonts.release", "a.DeviceLost", "fonts.restore",
                       "a.DeviceRestored", "a.Update", "a.Render", "a.Update"}));
    EXPECT_EQ(audio.Calls(), (Strings{"Open", "Pause", "Start"}));
    // A lost device is rebuilt without any message box.
    EXPECT_TRUE(Seams().messageBoxesShown.empty());
}

// Asking for the switch in a step rebuilds the window and device in full screen, and the request
// flag is cleared.
TEST_F(LoopTest, FullScreenSwitchRebuildsInTheOtherMode) {
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [](TestProcess& self, int step) {
        if (step == 1) {
            App.toggleFullScreen = true;
        }
        if (step == 2) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    EXPECT_EQ(Only({"a.DeviceLost", "a.DeviceRestored"}),
              (Strings{"a.DeviceLost", "a.DeviceRestored"}));
    EXPECT_TRUE(App.fullScreen);
    EXPECT_FALSE(App.toggleFullScreen);
    EXPECT_TRUE(App.window->IsFullScreen());
    ASSERT_FALSE(script.deviceAttempts.empty());
    // The last device creation asked for full screen.
    EXPECT_FALSE(script.deviceAttempts.back().windowed);
}

// The window is destroyed and the handle set to null before the run, with the device marked lost,
// so the rebuild cannot release the old window.
TEST_F(LoopTest, RebuildGoesOnPastAWindowThatCannotBeReleased) {
    DestroyWindow(App.window);
    App.window = nullptr; // the handle is gone already
    App.deviceLost = true;
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [](TestProcess& self, int) { self.state = 0; };
    RunProcess(std::move(process), false);
    // The rebuild shows this error once, then goes on to make a new window.
    EXPECT_EQ(Seams().messageBoxesShown, (Strings{"SHUTDOWN ERROR: Could Not Release hWnd."}));
    EXPECT_NE(App.window, nullptr);
    // The device is restored before the first step.
    EXPECT_EQ(Only({"a.DeviceRestored", "a.Update"}), (Strings{"a.DeviceRestored", "a.Update"}));
}

// Three failed device creations end the run with an exception, the process still ended and
// deleted.
TEST_F(LoopTest, FailedRebuildEndsTheRunWithAnException) {
    script.createDeviceResults = {kGfxNotAvailable, kGfxNotAvailable, kGfxNotAvailable};
    App.deviceLost = true;
    auto process = std::make_unique<TestProcess>("a");
    EXPECT_THROW(RunProcess(std::move(process), false), Exception);
    // DeviceLost runs once; DeviceRestored never does.
    EXPECT_EQ(Only({"a.DeviceLost", "a.DeviceRestored", "a.End", "a.deleted"}),
              (Strings{"a.DeviceLost", "a.End", "a.deleted"}));
}

// ---------------------------------------------------------------------------------------------
// Close requests

struct CloseCase {
    // One close request: the window mode, foreground or background, the answer the message box
    // would give, and what must follow.
    const char* name;
    bool fullScreen;
    bool inBackground;
    MessageBoxAnswer answer;
    bool asked;
    bool quits; // the profile is saved and the run ends
    // Close is the window's close request; Terminate stands for a signal.
    Type request = Type::Close;
    // The step after the request reads Alt held and F4 pressed: the desktop's Alt+F4 in full
    // screen, on which the game asks its own question.
    bool readsAltF4 = false;
    // The game's own quit question is on the screen (asked in full screen, then switched to a
    // window).
    bool gameAsks = false;
};

class CloseRequest : public LoopTest, public testing::WithParamInterface<CloseCase> {};

// A request quits only when the box is answered yes or the window is in the background, or always
// when it is a signal; otherwise the run goes on to step 2.
TEST_P(CloseRequest, EndsTheRunOnlyWhenAgreedOrInTheBackground) {
    const CloseCase& c = GetParam();
    if (c.fullScreen) {
        OpenGameWindow(true);
    }
    Seams().messageBoxAnswer = c.answer;
    // Tells the loop whether the game's own quit question is already on the screen.
    TestLoopClient.quitQuestionShown = c.gameAsks;
    int saved = 0;
    TestLoopClient.onSave = [&] { ++saved; };
    bool readAltF4 = false;
    auto process = std::make_unique<TestProcess>("a");
    process->onUpdate = [&](TestProcess& self, int step) {
        if (step == 1) {
            if (c.inBackground) {
                // The focus goes first, so the request arrives while the window is behind.
                Next(Event(Type::FocusLost));
                // The focus is given back later, so that a request that is ignored in the
                // background still lets step 2 run.
                At(pumps + 8, Event(Type::FocusGained)); // for a request that is ignored
            }
            Next(Event(c.request));
        }
        if (step == 2) {
            // In the full-screen case, the request reaches the game as Alt held with F4 newly
            // pressed.
            readAltF4 = Keyboard.KeyDown(kKeyAlt) && Keyboard.KeyPressed(kKeyF4);
            self.state = 0;
        }
    };
    if (c.quits) {
        EXPECT_THROW(RunProcess(std::move(process), false), ExceptionQuit);
    } else {
        EXPECT_NO_THROW(RunProcess(std::move(process), false));
    }
    // The profile is saved exactly once, and only on a quit.
    EXPECT_EQ(saved, c.quits ? 1 : 0);
    EXPECT_EQ(Seams().messageBoxesShown,
              c.asked ? Strings{"Quit: Exit to the desktop?"} : Strings{});
    EXPECT_EQ(readAltF4, c.readsAltF4);
    // On a quit, the process is ended and deleted by the unwinding; otherwise by its own end at
    // step 2.
    EXPECT_EQ(Only({"a.End", "a.deleted"}), (Strings{"a.End", "a.deleted"}));
    EXPECT_NE(App.window, nullptr) << "the window goes only with a rebuild or the program";
}

// Fields in order: name, full screen, in the background, box answer, asked, quits, then request,
// reads Alt+F4 and game asks. For example, fullScreen is not asked and does not quit, but reads
// Alt+F4, while windowInBackground quits without asking although the box would say no.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseRequest,
    testing::Values(CloseCase{"windowYes", false, false, MessageBoxAnswer::Yes, true, true},
                    CloseCase{"windowNo", false, false, MessageBoxAnswer::No, true, false},
                    // One question at a time: no box over the game's own.
                    CloseCase{"windowUnderTheGamesQuestion", false, false, MessageBoxAnswer::Yes,
                              false, false, Type::Close, false, true},
                    CloseCase{"fullScreen", true, false, MessageBoxAnswer::Yes, false, false,
                              Type::Close, true},
                    CloseCase{"windowInBackground", false, true, MessageBoxAnswer::No, false, true},
                    CloseCase{"fullScreenInBackground", true, true, MessageBoxAnswer::No, false,
                              true},
                    // A terminate or interrupt signal: nobody may be there to answer.
                    CloseCase{"signalInWindow", false, false, MessageBoxAnswer::No, false, true,
                              Type::Terminate},
                    CloseCase{"signalInFullScreen", true, false, MessageBoxAnswer::No, false, true,
                              Type::Terminate},
                    CloseCase{"signalInBackground", false, true, MessageBoxAnswer::No, false, true,
                              Type::Terminate}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
