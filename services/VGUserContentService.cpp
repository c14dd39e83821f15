/*
 * Exposes a user-content service through a table of dispatch members and forwards each call to a
 * shared core object. Each table entry holds a member's name, dispatch number, kind and argument
 * signature, plus a handler that casts the dispatch object back to the service interface and
 * unpacks its arguments by position. The blocking methods call the core directly. The Begin
 * methods give the core a request and a completion built from a window and a message, then pass
 * the core's result and a worker entry made in the constructor to Signal. The three collection
 * getters wrap one of the core's views in a new content object.
 */
#include "services/VGUserContentService.h"

#include "services/DispatchCalls.h"
#include "services/Guarded.h"
#include "services/VGUserContent.h"

namespace {

// The cast is unchecked; the table lives in an anonymous namespace and is handed only to
// VGUserContentService's constructor below, so every self it receives is that service.
IVGUserContentService* AsUserContentService(IDispatch* self) {
    return static_cast<IVGUserContentService*>(self);
}

// Signature letters match the accessors each handler calls: 's' is String, 'l' is Long and 'L' is
// Int64. So "sllssLl" reads certificate, game, count, login, password, window and message by
// position. CompanyName and GameFolder each appear twice under one number, once as getter and once
// as setter.
const DispatchMember kUserContentServiceMembers[] = {
    {"GetUserContent", 1, DISPATCH_METHOD, "sllss",
     [](IDispatch* self, const DispatchArguments& a, VARIANT*) {
         return AsUserContentService(self)->GetUserContent(a.String(0), a.Long(1), a.Long(2),
                                                           a.String(3), a.String(4));
     }},
    {"BeginGetUserContent", 2, DISPATCH_METHOD, "sllssLl",
     [](IDispatch* self, const DispatchArguments& a, VARIANT*) {
         // Same five values as GetUserContent, plus a 64-bit window and a message number for the
         // completion.
         return AsUserContentService(self)->BeginGetUserContent(
             a.String(0), a.Long(1), a.Long(2), a.String(3), a.String(4), a.Int64(5), a.Long(6));
     }},
    {"LoadUserContent", 3, DISPATCH_METHOD, "sl",
     [](IDispatch* self, const DispatchArguments& a, VARIANT*) {
         return AsUserContentService(self)->LoadUserContent(a.String(0), a.Long(1));
     }},
    {"Error", 4, DISPATCH_PROPERTYGET, "", CallLongGet<&IVGUserContentService::get_Error>},
    {"ErrorDescription", 5, DISPATCH_PROPERTYGET, "",
     CallStringGet<&IVGUserContentService::get_ErrorDescription>},
    {"Version", 6, DISPATCH_PROPERTYGET, "", CallStringGet<&IVGUserContentService::get_Version>},
    {"CompanyName", 7, DISPATCH_PROPERTYGET, "",
     CallStringGet<&IVGUserContentService::get_CompanyName>},
    {"CompanyName", 7, DISPATCH_PROPERTYPUT, "s",
     CallStringPut<&IVGUserContentService::put_CompanyName>},
    {"GameFolder", 8, DISPATCH_PROPERTYGET, "",
     CallStringGet<&IVGUserContentService::get_GameFolder>},
    {"GameFolder", 8, DISPATCH_PROPERTYPUT, "s",
     CallStringPut<&IVGUserContentService::put_GameFolder>},
    {"UserContent", 9, DISPATCH_METHOD, "", CallCollection<&IVGUserContentService::UserContent>},
    {"DownloadedContent", 10, DISPATCH_METHOD, "",
     CallCollection<&IVGUserContentService::DownloadedContent>},
    {"AvailableContent", 11, DISPATCH_METHOD, "",
     CallCollection<&IVGUserContentService::AvailableContent>},
    {"DownloadUserContent", 12, DISPATCH_METHOD, "sllss",
     [](IDispatch* self, const DispatchArguments& a, VARIANT*) {
         // Mirrors GetUserContent's argument order; the third value goes to the core's download
         // request.
         return AsUserContentService(self)->DownloadUserContent(a.String(0), a.Long(1), a.Long(2),
                                                                a.String(3), a.String(4));
     }},
    {"BeginDownloadUserContent", 13, DISPATCH_METHOD, "sllssLl",
     [](IDispatch* self, const DispatchArguments& a, VARIANT*) {
         return AsUserContentService(self)->BeginDownloadUserContent(
             a.String(0), a.Long(1), a.Long(2), a.String(3), a.String(4), a.Int64(5), a.Long(6));
     }},
};

} // namespace

VGUserContentService::VGUserContentService()
    : ServiceObject(kUserContentServiceMembers, kIidVGUserContentService) {
    // Each worker entry captures its own copy of core, not this, and runs the core's matching job;
    // the Begin methods below signal these entries, so both are added here before any call can
    // arrive.
    getEntry = worker.AddEntry([core = core] { core->RunGet(); });
    downloadEntry = worker.AddEntry([core = core] { core->RunDownload(); });
}

VGUserContentService* VGUserContentService::Create() noexcept {
    // nullptr is Guarded's fallback, so any failure while building or starting the service returns
    // a null pointer instead.
    return Guarded<VGUserContentService*>(nullptr,
                                          [&] { return Started(new VGUserContentService); });
}

HRESULT VGUserContentService::GetUserContent(BSTR certificate, int32_t game, int32_t count,
                                             BSTR login, BSTR password) {
    // Narrows the wide strings and passes all five values to the core as one request; E_FAIL is
    // the fallback if the guarded body fails.
    return Guarded(E_FAIL, [&] {
        return core->GetUserContent(
            {Narrow(certificate), game, count, Narrow(login), Narrow(password)});
    });
}

HRESULT VGUserContentService::BeginGetUserContent(BSTR certificate, int32_t game, int32_t count,
                                                  BSTR login, BSTR password, int64_t window,
                                                  int32_t message) {
    // The core's result from queuing the request is passed to Signal together with getEntry, the
    // worker entry that runs core->RunGet.
    return Guarded(E_FAIL, [&] {
        return Signal(
            core->BeginGet({Narrow(certificate), game, count, Narrow(login), Narrow(password)},
                           CompletionOf(window, message)),
            getEntry);
    });
}

HRESULT VGUserContentService::LoadUserContent(BSTR certificate, int32_t game) {
    return Guarded(E_FAIL, [&] { return core->LoadUserContent(Narrow(certificate), game); });
}

// Shared by the three collection getters. A null out pointer is rejected before anything else, and
// *item is cleared first so that every failure leaves the caller a null pointer.
HRESULT VGUserContentService::Collection(ContentView view, IVGUserContent** item) {
    if (item == nullptr) {
        return E_FAIL;
    }
    *item = nullptr;
    // A null result from Create and Guarded's fallback both report E_OUTOFMEMORY, so callers see
    // one code for either failure.
    return Guarded(E_OUTOFMEMORY, [&] {
        VGUserContent* collection = VGUserContent::Create(core->View(view));
        if (collection == nullptr) {
            return E_OUTOFMEMORY;
        }
        *item = collection;
        return S_OK;
    });
}

HRESULT VGUserContentService::UserContent(IVGUserContent** item) {
    return Collection(ContentView::All, item);
}

HRESULT VGUserContentService::DownloadedContent(IVGUserContent** item) {
    return Collection(ContentView::Downloaded, item);
}

HRESULT VGUserContentService::AvailableContent(IVGUserContent** item) {
    return Collection(ContentView::Available, item);
}

HRESULT VGUserContentService::DownloadUserContent(BSTR certificate, int32_t game, int32_t Number,
                                                  BSTR login, BSTR password) {
    return Guarded(E_FAIL, [&] {
        return core->DownloadUserContent(
            {Narrow(certificate), game, Number, Narrow(login), Narrow(password)});
    });
}

// Mirror of BeginGetUserContent for downloads; it signals downloadEntry, the worker entry running
// core->RunDownload.
HRESULT VGUserContentService::BeginDownloadUserContent(BSTR certificate, int32_t game,
                                                       int32_t Number, BSTR login, BSTR password,
                                                       int64_t window, int32_t message) {
    return Guarded(E_FAIL, [&] {
        return Signal(core->BeginDownload(
                          {Narrow(certificate), game, Number, Narrow(login), Narrow(password)},
                          CompletionOf(window, message)),
                      downloadEntry);
    });
}
