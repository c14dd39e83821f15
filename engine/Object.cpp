/*
 * The base scene object: it owns the chunks it takes from component systems, filed by system id,
 * and builds them from parsed definition data. ObjectsManager::CreateObject sets the owner and
 * calls ApplyDefinition, which guards the definition and hands it to LoadFromNode. LoadFromNode
 * creates or re-initialises chunks section by section. The scene's object reader then runs
 * LoadFromNode again with the instance's own entry and calls ResolveDependencies before the object
 * is added. The destructor gives each remaining chunk back to its system.
 */
#include "engine/Object.h"

#include "engine/ClassFactory.h"
#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/profile.h"

#include <algorithm>
#include <ostream>

namespace {

// Shared by both constructors and raised before each use, so serials start at 1 and differ between
// objects.
uint64_t lastSerial = 0;

} // namespace

Object::Object(ObjectsManager* owner) : owner(owner), serial(++lastSerial) {}

// With no owner, ApplyDefinition does nothing and any system section in LoadFromNode throws
// "Unknown system".
Object::Object() : owner(nullptr), visName("unknown"), serial(++lastSerial) {}

Object::~Object() {
    // Each chunk is taken out of the map and its object pointer cleared before its system destroys
    // it, so a callback into ForgetChunk finds nothing left to touch. A chunk with no system is
    // deleted here.
    while (!chunks.empty()) {
        const auto first = chunks.begin();
        SystemChunk* chunk = first->second.front();
        first->second.erase(first->second.begin());
        if (first->second.empty()) {
            chunks.erase(first);
        }
        chunk->object = nullptr;
        if (chunk->system != nullptr) {
            chunk->system->DestroyChunk(chunk);
        } else {
            delete chunk;
        }
    }
    // listening is set only by ObjectsManager::AddRemovalListener, so only an object still
    // registered asks its owner to drop it.
    if (listening && owner != nullptr) {
        owner->RemoveRemovalListener(this);
    }
}

void Object::OnMessage(const void*, uint32_t, uint32_t) {}

void Object::SetCreator(const BaseOCreator* newCreator, uint32_t, uint32_t) {
    creator = newCreator;
}

void Object::ApplyDefinition(const std::string& definitionName, bool instance) {
    if (owner == nullptr) {
        return;
    }
    const ObjectDefinition* definition;
    {
        ProfileScope profile("omanager->GetObjectDef");
        definition = owner->GetObjectDef(definitionName);
    }
    if (definition == nullptr) {
        return;
    }
    // Throws when this object is already reading the same definition, or when 100 definitions are
    // already being read. It is popped when the scope ends, including when LoadFromNode throws.
    ObjectsManager::DefinitionInUse inUse(*owner, *this, *definition, definitionName);
    LoadFromNode(definition->cursor, instance);
}

bool Object::WriteDefinition(std::ostream&) const {
    return false;
}

bool Object::Update(float) {
    // Once dead, this returns false, and ObjectsManager::Update keeps the object marked dead.
    return !dead;
}

void Object::PreDraw() {}
void Object::PostDraw() {}
void Object::Draw() {}
void Object::TopDraw() {}
void Object::Pause() {}
void Object::Resume() {}
void Object::OnObjectGoing(Object*) {}

// Each element after the cursor is handled by the first rule that fits: a word applies the
// definition of that name where it stands (definitions only), then "Data", "regionFromSprite",
// "visName", "disableFlag", "enableFlag", "Name", "Label", and any other list is the section
// of the system its head names. So what a definition names comes first and what follows it
// overrides it.
void Object::LoadFromNode(const ParconCursor& cursor, bool instance) {
    // Held for the whole loop, so the files the sections name are taken as named by the file this
    // list came from.
    const DataNamesFrom names(cursor.List() != nullptr ? cursor.List()->FileName()
                                                       : ParconList().FileName());
    ParconCursor element = cursor;
    while (element.Next()) {
        const ParconNode* node = element.Current();
        if (node->kind == ParconNode::kValue) {
            const std::string_view text = element.List()->Text(*node);
            // Words are applied only while a definition is being read; in a scene instance's own
            // entry they are skipped.
            if (!instance && !text.empty()) {
                ApplyDefinition(std::string(text), false);
            }
            continue;
        }
        ParconCursor section(element.GetList(), 0);
        const std::string head = section.GetListName();
        if (head == "Data") {
            SetProperty(section);
        } else if (head == "regionFromSprite") {
            const std::string animation = section.NextString(true, "");
            // The SPRT and COLI chunks must already exist, from an earlier section or an applied
            // definition. Otherwise RequireChunk throws.
            const SystemChunk& sprite = RequireChunk(FourCC("SPRT"));
            CollisionChunk& collision = RequireChunk<CollisionChunk>(FourCC("COLI"));
            const std::optional<FrameRect> rect = sprite.FirstFrameRect(animation);
            if (!rect) {
                throw Exception("%s: its SPRT chunk has no animation player for regionFromSprite",
                                MessagePart(MessageName()).c_str());
            }
            collision.left = static_cast<float>(rect->left);
            collision.top = static_cast<float>(rect->top);
            collision.right = static_cast<float>(rect->right);
            collision.bottom = static_cast<float>(rect->bottom);
        } else if (head == "visName") {
            visName = section.NextString(true, "");
        } else if (head == "disableFlag" || head == "enableFlag") {
            // Flags only accumulate, so a definition's flags and an instance's flags both stay,
            // duplicates included.
            std::vector<std::string>& flags = head == "disableFlag" ? disableFlags : enableFlags;
            while (section.Next()) {
                if (section.Current()->kind == ParconNode::kValue) {
                    flags.push_back(section.GetString(""));
                }
            }
        } else if (head == "Name") {
            // The code is what AddObject files the object under; 0 files nothing.
            code = FourCC(section.NextString(true, ""));
        } else if (head == "Label") {
            // Read by the definitions loader.
        } else {
            // The head becomes the system id. An optional word after it becomes the chunk index,
            // and 0 means the first chunk of that id. An existing chunk is initialised again, so
            // later sections override earlier ones.
            const uint32_t id = FourCC(head);
            uint32_t index = 0;
            if (section.HasNextValue()) {
                ParconCursor indexWord = section;
                indexWord.Next();
                index = FourCC(indexWord.GetString(""));
            }
            SystemChunk* chunk = GetChunk(id, index);
            if (chunk == nullptr) {
                ProfileScope profile("AddToSystem");
                System* system = owner != nullptr ? owner->FindSystem(id) : nullptr;
                if (system == nullptr) {
                    throw Exception("Unknown system: %s", MessagePart(head).c_str());
                }
                chunk = AddToSystem(system, index);
            }
            ProfileScope profile("chunk->Init");
            chunk->Init(section);
        }
    }
}

namespace {

SystemChunk* FindChunk(const std::map<uint32_t, std::vector<SystemChunk*>>& chunks, uint32_t id,
                       uint32_t index) {
    const auto found = chunks.find(id);
    if (found == chunks.end() || found->second.empty()) {
        return nullptr;
    }
    // Index 0 does not compare indexes: it always returns the first chunk filed under the id.
    if (index == 0) {
        return found->second.front();
    }
    for (SystemChunk* chunk : found->second) {
        if (chunk->index == index) {
            return chunk;
        }
    }
    return nullptr;
}

} // namespace

SystemChunk* Object::GetChunk(uint32_t id, uint32_t index) {
    return FindChunk(chunks, id, index);
}

const SystemChunk* Object::GetChunk(uint32_t id, uint32_t index) const {
    return FindChunk(chunks, id, index);
}

SystemChunk& Object::RequireChunk(uint32_t id, uint32_t index) {
    SystemChunk* chunk = GetChunk(id, index);
    if (chunk == nullptr) {
        ThrowMissingChunk(id);
    }
    return *chunk;
}

void Object::ThrowMissingChunk(uint32_t id) const {
    throw Exception("%s has no %s chunk", MessagePart(MessageName()).c_str(),
                    FourCCText(id).c_str());
}

SystemChunk* Object::AddToSystem(System* system, uint32_t index) {
    // index is passed to the system and also stored on the chunk. The chunk is filed under its
    // system's id, or under its own chunkId when it has no system.
    SystemChunk* chunk = system->CreateChunk(index);
    if (chunk == nullptr) {
        throw Exception("System %s makes no chunks (object %s)", FourCCText(system->id).c_str(),
                        MessagePart(MessageName()).c_str());
    }
    chunk->index = index;
    chunks[chunk->system != nullptr ? chunk->system->id : chunk->chunkId].push_back(chunk);
    chunk->object = this;
    return chunk;
}

void Object::ResolveDependencies() {
    for (const auto& [id, list] : chunks) {
        for (SystemChunk* chunk : list) {
            if (chunk->system == nullptr) {
                continue;
            }
            // Each dependency is linked to the first chunk of that id. A missing one throws, which
            // aborts a scene load, since ReadObjects calls this before AddObject.
            for (const uint32_t dependency : chunk->system->dependencies) {
                SystemChunk* other = GetChunk(dependency, 0);
                if (other == nullptr) {
                    throw Exception("Unresolved dependencies in systems");
                }
                chunk->Link(other);
            }
        }
    }
}

std::string Object::GetClassName() const {
    return creator != nullptr ? creator->GetName() : std::string();
}

// Falls back from the name to the registered class name, and then to "object". CreateObject sets
// the name to the definition name.
std::string Object::MessageName() const {
    if (!name.empty()) {
        return name;
    }
    const std::string className = GetClassName();
    return className.empty() ? std::string("object") : className;
}

void Object::ForgetChunk(SystemChunk* chunk) {
    for (auto entry = chunks.begin(); entry != chunks.end(); ++entry) {
        std::vector<SystemChunk*>& list = entry->second;
        const auto found = std::find(list.begin(), list.end(), chunk);
        if (found != list.end()) {
            list.erase(found);
            // Erasing invalidates entry, which is why the loop returns right after. A chunk that
            // is not found is left untouched.
            if (list.empty()) {
                chunks.erase(entry);
            }
            chunk->object = nullptr;
            return;
        }
    }
}
