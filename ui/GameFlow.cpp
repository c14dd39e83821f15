/*
 * Keeps the one installed GameFlow behind Flow(), with a fallback flow that makes no game process
 * and runs processes in the real main loop.
 */
#include "ui/GameFlow.h"

#include "engine/XProcess.h"
#include "mainloop/MainLoop.h"

namespace {

class NoGameFlow final : public GameFlow {
public:
    std::unique_ptr<XProcess> CreateGameProcess() override { return nullptr; }
    int32_t Run(std::unique_ptr<XProcess> process, bool renderEveryPass) override {
        return RunProcess(std::move(process), renderEveryPass);
    }
};

NoGameFlow fallback;
GameFlow* installed = &fallback;

} // namespace

bool GameFlow::IsGameProcess(const XProcess&) const {
    return false;
}

void InstallGameFlow(GameFlow* flow) {
    // Null restores the fallback, so Flow() always has a flow to return.
    installed = flow != nullptr ? flow : &fallback;
}

GameFlow& Flow() {
    return *installed;
}
