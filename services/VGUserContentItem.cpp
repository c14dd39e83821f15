/*
 * Exposes one downloadable content entry through IDispatch. The string and bool getters are bound
 * into kUserContentItemMembers by the StringMember and BoolMember templates, and Remove deletes
 * the entry's files. The isDownloaded and isAvailable flags are the only state changed after
 * construction; Remove writes them and their getters read them, all under flagsLock.
 */
#include "services/VGUserContentItem.h"

#include "platform/os/DiskFiles.h"
#include "services/Guarded.h"

#include <new>

namespace {

IVGUserContentItem* AsUserContentItem(IDispatch* self) {
    return static_cast<IVGUserContentItem*>(self);
}

// Adapts any BSTR getter to a dispatch call. The result VARIANT gets the text, or nullptr if the
// getter set none, and the getter's HRESULT is passed on.
template <HRESULT (IVGUserContentItem::*Get)(BSTR*)>
HRESULT StringMember(IDispatch* self, const DispatchArguments&, VARIANT* result) {
    BSTR text = nullptr;
    const HRESULT got = (AsUserContentItem(self)->*Get)(&text);
    SetVariantBstr(result, text);
    return got;
}

// Any VARIANT_BOOL other than VARIANT_FALSE is reported as true.
template <HRESULT (IVGUserContentItem::*Get)(VARIANT_BOOL*)>
HRESULT BoolMember(IDispatch* self, const DispatchArguments&, VARIANT* result) {
    VARIANT_BOOL value = VARIANT_FALSE;
    const HRESULT got = (AsUserContentItem(self)->*Get)(&value);
    SetVariantBool(result, value != VARIANT_FALSE);
    return got;
}

const DispatchMember kUserContentItemMembers[] = {
    {"name", 1, DISPATCH_PROPERTYGET, "", StringMember<&IVGUserContentItem::get_name>},
    {"Logo", 2, DISPATCH_PROPERTYGET, "", StringMember<&IVGUserContentItem::get_Logo>},
    {"File", 3, DISPATCH_PROPERTYGET, "", StringMember<&IVGUserContentItem::get_File>},
    {"Description", 4, DISPATCH_PROPERTYGET, "",
     StringMember<&IVGUserContentItem::get_Description>},
    {"Remove", 5, DISPATCH_METHOD, "",
     [](IDispatch* self, const DispatchArguments&, VARIANT*) {
         return AsUserContentItem(self)->Remove();
     }},
    {"isDownloaded", 6, DISPATCH_PROPERTYGET, "",
     BoolMember<&IVGUserContentItem::get_isDownloaded>},
    {"isAvailable", 7, DISPATCH_PROPERTYGET, "", BoolMember<&IVGUserContentItem::get_isAvailable>},
    {"Number", 8, DISPATCH_PROPERTYGET, "",
     [](IDispatch* self, const DispatchArguments&, VARIANT* result) {
         int32_t value = 0;
         const HRESULT got = AsUserContentItem(self)->get_Number(&value);
         SetVariantInt32(result, value);
         return got;
     }},
};

// Writes VARIANT_TRUE or VARIANT_FALSE; a null target gives E_FAIL.
HRESULT ReturnBool(bool flag, VARIANT_BOOL* place) {
    if (place == nullptr) {
        return E_FAIL;
    }
    *place = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace

VGUserContentItem::VGUserContentItem(const ContentItem& item)
    : AutomationObject<IVGUserContentItem>(kUserContentItemMembers), item(item) {}

VGUserContentItem* VGUserContentItem::Create(const ContentItem& item) noexcept {
    return Guarded<VGUserContentItem*>(nullptr, [&] { return new VGUserContentItem(item); });
}

HRESULT VGUserContentItem::QueryOwnInterface(const Guid& iid, void** object) {
    return AnswerInterface(iid, object,
                           {{kIidUnknown, Identity()},
                            {kIidDispatch, Identity()},
                            {kIidVGUserContentItem, Identity()}});
}

HRESULT VGUserContentItem::get_name(BSTR* value) {
    return ReturnString(item.name, value);
}

HRESULT VGUserContentItem::get_Logo(BSTR* value) {
    return ReturnString(item.logo, value);
}

HRESULT VGUserContentItem::get_File(BSTR* value) {
    return ReturnString(item.file, value);
}

HRESULT VGUserContentItem::get_Description(BSTR* value) {
    return ReturnString(item.description, value);
}

// Tries to delete the file and then the logo, skipping empty paths and still trying the second if
// the first failed. If either deletion fails, the flags stay as they were and E_FAIL is returned;
// RemoveFile's error text is not passed on. On success the entry counts as not downloaded but
// available.
HRESULT VGUserContentItem::Remove() {
    return Guarded(E_FAIL, [&] {
        std::string error;
        bool removed = true;
        for (const std::string* path : {&item.file, &item.logo}) {
            if (!path->empty() && !RemoveFile(*path, error)) {
                removed = false;
            }
        }
        if (!removed) {
            return E_FAIL;
        }
        const std::lock_guard guard(flagsLock);
        item.isDownloaded = false;
        item.isAvailable = true;
        return S_OK;
    });
}

// Takes flagsLock as Remove does, so a flag is never read while Remove changes it.
HRESULT VGUserContentItem::get_isDownloaded(VARIANT_BOOL* value) {
    const std::lock_guard guard(flagsLock);
    return ReturnBool(item.isDownloaded, value);
}

HRESULT VGUserContentItem::get_isAvailable(VARIANT_BOOL* value) {
    const std::lock_guard guard(flagsLock);
    return ReturnBool(item.isAvailable, value);
}

HRESULT VGUserContentItem::get_Number(int32_t* value) {
    if (value == nullptr) {
        return E_FAIL;
    }
    *value = item.number;
    return S_OK;
}
