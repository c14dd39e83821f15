#include "engine/System.h"

#include "engine/Object.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"

#include <algorithm>
#include <iterator>
#include <ostream>

// ---------------------------------------------------------------------------------------------
// Chunk

void SystemChunk::Link(SystemChunk*) {}

void SystemChunk::Init(const ParconCursor& cursor) {
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        if (key.GetListName() != "StoreList") {
            continue;
        }
        while (key.Next()) {
            if (key.Current()->kind == ParconNode::kValue) {
                storeList.insert(key.GetString(""));
            }
        }
    }
}

bool SystemChunk::Write(std::ostream&) const {
    return false;
}

std::optional<FrameRect> SystemChunk::FirstFrameRect(const std::string&) const {
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// System

System::System(ObjectsManager* owner, uint32_t id) : id(id), owner(owner) {
    if (owner != nullptr) {
        owner->systems[id] = this;
    }
}

System::~System() {
    DeleteAllChunks();
    if (owner != nullptr) {
        const auto filed = owner->systems.find(id);
        if (filed != owner->systems.end() && filed->second == this) {
            owner->systems.erase(filed);
        }
    }
}

void System::Update(float) {}
void System::PreRender() {}
void System::PostRender() {}
void System::Render() {}
void System::AfterRender() {}

SystemChunk* System::CreateChunk(uint32_t) {
    return nullptr;
}

// A kept chunk leaves the list first, searched from the end, where a scene that frees objects
// takes them from. The chunks of objects let go left the list together in one sweep, so freeing
// a screen of many objects searches for none of them.
void System::DestroyChunk(SystemChunk* chunk) {
    if (chunk == nullptr) {
        return;
    }
    if (chunk->kept) {
        SweepLeavingChunks();
    }
    if (chunk->kept) {
        const auto kept = std::find(chunkList.rbegin(), chunkList.rend(), chunk);
        if (kept != chunkList.rend()) {
            chunkList.erase(std::next(kept).base());
        }
    }
    delete chunk;
}

const std::vector<SystemChunk*>& System::Chunks() const {
    SweepLeavingChunks();
    return chunkList;
}

std::vector<SystemChunk*>& System::KeptChunks() {
    SweepLeavingChunks();
    return chunkList;
}

// The scene marks the object leaving before it tells the systems; an object not let go by a
// scene leaves the list at once.
void System::ForgetKeptChunksOf(const Object* object) {
    if (object == nullptr || chunkList.empty()) {
        return;
    }
    if (object->leaving) {
        sweepDue = true;
        return;
    }
    std::erase_if(chunkList, [object](SystemChunk* chunk) {
        if (chunk->object != object) {
            return false;
        }
        chunk->kept = false;
        return true;
    });
}

// A chunk whose object is being freed no longer names it; it is taken out by DestroyChunk.
void System::SweepLeavingChunks() const {
    if (!sweepDue) {
        return;
    }
    sweepDue = false;
    std::erase_if(chunkList, [](SystemChunk* chunk) {
        if (chunk->object == nullptr || !chunk->object->leaving) {
            return false;
        }
        chunk->kept = false;
        return true;
    });
}

void System::ObjectAdded(Object*) {}
void System::ObjectRemoved(Object*) {}

SystemChunk* System::KeepChunk(std::unique_ptr<SystemChunk> chunk) {
    chunk->system = this;
    chunk->kept = true;
    chunkList.push_back(chunk.get());
    return chunk.release();
}

void System::DeleteAllChunks() {
    std::vector<SystemChunk*> kept;
    kept.swap(chunkList);
    for (SystemChunk* chunk : kept) {
        chunk->kept = false;
        if (chunk->object != nullptr) {
            chunk->object->ForgetChunk(chunk);
        }
        delete chunk;
    }
}
