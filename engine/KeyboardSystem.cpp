/*
 * Turns each step's mouse flags and key states into messages for a list of receivers: the chunks
 * the system creates and scenes added directly, each tagged with a serial. Update delivers from a
 * copy of the list, so a receiver added during a step waits for the next step. A receiver removed
 * during a step is noted by its serial, and the copy skips it. Deliveries may nest when a receiver
 * runs a nested loop.
 */
#include "engine/KeyboardSystem.h"

#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/Object.h"
#include "engine/ObjectsManager.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Keeps the literal value of kPressed equal to FourCC("PRES"), so both spellings of the parameter
// agree.
static_assert(KeyboardSystem::kPressed == FourCC("PRES"));

} // namespace

// ---------------------------------------------------------------------------------------------
// Chunk

void KeyboardChunk::Init(const ParconCursor&) {
    // Any definition section, even an empty one, widens the chunk from the left-button message
    // alone to every message.
    takeAll = true;
}

bool KeyboardChunk::Write(std::ostream&) const {
    return false;
}

void KeyboardChunk::OnMessage(const void* sender, uint32_t id, uint32_t param) {
    // Without Init, only kLeftDown passes: such a chunk sees the left button held, but no keys, no
    // right button and no releases.
    if (!takeAll && id != KeyboardSystem::kLeftDown) {
        return;
    }
    if (object != nullptr) {
        object->OnMessage(sender, id, param);
    }
}

// ---------------------------------------------------------------------------------------------
// System

KeyboardSystem::KeyboardSystem(ObjectsManager* owner) : System(owner, FourCC("KEYB")) {}

void KeyboardSystem::Update(float) {
    // A receiver may let objects go or delete the scene: the scene frees nothing until this walk
    // ends, and the walk's end comes after the last use of this system.
    std::optional<ObjectsManager::WalkScope> walk;
    if (owner != nullptr) {
        walk.emplace(*owner);
    }
    const std::vector<Receiver> snapshot = receivers;
    ++delivering;
    struct DeliveryEnd {
        KeyboardSystem& system;
        // Only the outermost delivery clears the removed serials, so an inner Update that ends
        // cannot let the outer walk's snapshot reach receivers removed during it.
        ~DeliveryEnd() {
            if (--system.delivering == 0) {
                system.removedDuringDelivery.clear();
            }
        }
    } deliveryEnd{*this};

    // Mouse messages go first, then keys. A button held across steps is sent in every step: with
    // 'PRES' in its first step and 0 after that.
    if (Mouse.leftHeld) {
        Send(snapshot, kLeftDown, Mouse.leftPressed ? kPressed : 0);
    }
    if (Mouse.rightHeld) {
        Send(snapshot, kRightDown, Mouse.rightPressed ? kPressed : 0);
    }
    if (Mouse.leftReleased) {
        Send(snapshot, kLeftUp, 0);
    }
    if (Mouse.rightReleased) {
        Send(snapshot, kRightUp, 0);
    }
    for (int key = 0; key < 256; ++key) {
        if (Keyboard.KeyDown(key)) {
            Send(snapshot, static_cast<uint32_t>(key), Keyboard.KeyPressed(key) ? kPressed : 0);
        }
    }
}

void KeyboardSystem::Send(const std::vector<Receiver>& snapshot, uint32_t id, uint32_t param) {
    for (const Receiver& entry : snapshot) {
        // Checked before each receiver, because the previous receiver may have begun deleting the
        // scene or spent the step.
        if (owner != nullptr && owner->IsBeingDeleted()) {
            return;
        }
        // A receiver ran a screen of its own on this input, which has ended: the input was that
        // screen's, and the pointer has moved on meanwhile, so the rest of the walk would hand
        // the press to whatever lies where the player left that screen.
        if (Keyboard.StepSpent()) {
            return;
        }
        if (!RemovedDuringDelivery(entry.serial)) {
            entry.receiver->OnMessage(this, id, param);
        }
    }
}

SystemChunk* KeyboardSystem::CreateChunk(uint32_t) {
    // The chunk is both the entry's receiver and its chunk, so DestroyChunk and ObjectRemoved can
    // find it. Serials start at 1.
    auto* chunk = static_cast<KeyboardChunk*>(KeepChunk(std::make_unique<KeyboardChunk>()));
    receivers.push_back({chunk, chunk, ++lastSerial});
    return chunk;
}

template <typename Match>
void KeyboardSystem::RemoveWhere(Match match) {
    std::erase_if(receivers, [&](const Receiver& entry) {
        if (!match(entry)) {
            return false;
        }
        if (delivering > 0) {
            removedDuringDelivery.push_back(entry.serial);
        }
        return true;
    });
}

void KeyboardSystem::DestroyChunk(SystemChunk* chunk) {
    RemoveWhere([chunk](const Receiver& entry) { return entry.chunk == chunk; });
    System::DestroyChunk(chunk);
}

void KeyboardSystem::ObjectRemoved(Object* object) {
    RemoveWhere([object](const Receiver& entry) {
        // Scene entries have no chunk, so an object leaving never removes them.
        return entry.chunk != nullptr && entry.chunk->object == object;
    });
}

void KeyboardSystem::AddReceiver(MessageReceiver* receiver) {
    if (receiver != nullptr) {
        receivers.push_back({receiver, nullptr, ++lastSerial});
    }
}

void KeyboardSystem::RemoveReceiver(const MessageReceiver* receiver) {
    RemoveWhere([receiver](const Receiver& entry) {
        // Only scene entries match, so a chunk passed here as a receiver stays.
        return entry.chunk == nullptr && entry.receiver == receiver;
    });
}

std::vector<MessageReceiver*> KeyboardSystem::Receivers() const {
    std::vector<MessageReceiver*> list;
    list.reserve(receivers.size());
    for (const Receiver& entry : receivers) {
        list.push_back(entry.receiver);
    }
    return list;
}

bool KeyboardSystem::RemovedDuringDelivery(uint64_t serial) const {
    return std::find(removedDuringDelivery.begin(), removedDuringDelivery.end(), serial) !=
           removedDuringDelivery.end();
}
