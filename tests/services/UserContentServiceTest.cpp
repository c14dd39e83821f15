/*
 * Tests the service's pure helpers directly and its COM operations through UserContentFixture
 * against the fake server. The helper tests fix which extensions, local paths and download URLs
 * are accepted, and what names downloaded files receive. The fixture tests check the order of
 * argument checks with the code and description each failure stores, how server statuses and
 * transport faults are reported, and the three views of a loaded list. They also cover reloading a
 * saved list in a second service object and reaching operations by name through dispatch.
 */
#include "platform/com/CodePage.h"
#include "services/ContentInstaller.h"
#include "services/ContentList.h"
#include "services/LocalFile.h"
#include "tests/services/UserContentFixture.h"

#include <filesystem>

namespace {

// Accepted extensions in these rows are 1 to 16 ASCII letters or digits; empty, 17 characters,
// separators, a dot, a non-ASCII letter or a leading space all fail.
TEST(ContentListTest, ExtensionsAreShortPlainNames) {
    const struct {
        const char* extension;
        bool usable;
    } cases[] = {{"dat", true},
                 {"PNG", true},
                 {"0123456789abcdef", true},
                 {"", false},
                 {"0123456789abcdefg", false},
                 {"../x", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {"d.t", false},
                 {"dät", false},
                 {" dat", false}};
    for (const auto& row : cases) {
        EXPECT_EQ(UsableExtension(row.extension), row.usable) << row.extension;
    }
}

// The path must start with the folder prefix, slash included, and continue with a non-empty
// relative part free of empty, "." and ".." segments; "/database/x" fails because it lacks the
// "/data/" prefix with its slash.
TEST(ContentListTest, PathsMustStayInsideTheFolder) {
    const struct {
        const char* path;
        bool inside;
    } cases[] = {{"/data/7/data7.dat", true}, {"/data/x", true},
                 {"/data/", false},           {"/data", false},
                 {"/other/7", false},         {"/data/../x", false},
                 {"/data/7/../../x", false},  {"/data//x", false},
                 {"/data/./x", false},        {"/database/x", false}};
    for (const auto& row : cases) {
        EXPECT_EQ(PathInsideFolder(row.path, "/data/"), row.inside) << row.path;
    }
}

// For number 4 the data path is folder + "4/data4.dat" and the logo path folder + "4/logo4.png". A
// bad extension on either file clears both paths and both flags, so the item is neither available
// nor downloaded.
TEST(ContentListTest, HostileExtensionsLeaveAnItemWithoutPaths) {
    ContentItem item;
    item.number = 4;
    item.fileExtension = "dat";
    item.logoExtension = "png";
    RefreshLocalPaths(item, "/data/");
    EXPECT_EQ(item.file, "/data/4/data4.dat");
    EXPECT_EQ(item.logo, "/data/4/logo4.png");
    EXPECT_TRUE(item.isAvailable);

    for (const char* hostile : {"/../../etc/passwd", "x/../../y", "..", "toolongextension17"}) {
        ContentItem data = item;
        data.fileExtension = hostile;
        RefreshLocalPaths(data, "/data/");
        EXPECT_EQ(data.file, "") << hostile;
        EXPECT_EQ(data.logo, "") << hostile;
        EXPECT_FALSE(data.isAvailable || data.isDownloaded) << hostile;

        ContentItem logo = item;
        logo.logoExtension = hostile;
        RefreshLocalPaths(logo, "/data/");
        EXPECT_EQ(logo.file, "") << hostile;
        EXPECT_FALSE(logo.isAvailable || logo.isDownloaded) << hostile;
    }
}

// The name is the last segment after '/' or '\', with any query dropped. The fallback replaces an
// empty name, one starting with a dot, one containing a space, or one of 65 or more characters; 64
// characters are kept. For example "a\..\..\evil" becomes "evil".
TEST(ContentInstallerTest, DownloadNamesAreSanitised) {
    const std::string longName(65, 'a');
    const struct {
        std::string url;
        std::string name;
    } cases[] = {{"http://host/files/level.dat", "level.dat"},
                 {"http://host/files/level.dat?v=2", "level.dat"},
                 {"http://host/files/..", "data.download"},
                 {"http://host/files/.hidden", "data.download"},
                 {"http://host/files/", "data.download"},
                 {"http://host/a\\..\\..\\evil", "evil"},
                 {"http://host/files/na me", "data.download"},
                 {"http://host/" + longName, "data.download"},
                 {"http://host/" + longName.substr(1), longName.substr(1)}};
    for (const auto& row : cases) {
        EXPECT_EQ(ContentInstaller::DownloadName(row.url, ContentInstaller::kDataFallback),
                  row.name)
            << row.url;
    }
    // Only http and https are downloadable, the scheme matching in any case and followed by "//".
    EXPECT_TRUE(ContentInstaller::DownloadableUrl("http://host/x"));
    EXPECT_TRUE(ContentInstaller::DownloadableUrl("HTTPS://host/x"));
    for (const char* refused : {"file:///etc/passwd", "ftp://host/x", "", "/files/x", "http:/x"}) {
        EXPECT_FALSE(ContentInstaller::DownloadableUrl(refused)) << refused;
    }
}

using UserContentServiceTest = UserContentFixture;

TEST_F(UserContentServiceTest, ViewsBeforeAnyListAreEmpty) {
    EXPECT_TRUE(View(ContentView::All).empty());
    EXPECT_TRUE(View(ContentView::Downloaded).empty());
    EXPECT_TRUE(View(ContentView::Available).empty());
    // With no list loaded and a null out pointer, the call fails with E_FAIL.
    EXPECT_EQ(service->UserContent(nullptr), E_FAIL);
}

TEST_F(UserContentServiceTest, TheListGivesItsItemsWithLocalPaths) {
    // Even a success stores error 0 together with the generic description.
    EXPECT_EQ(Observe(Get()), (Outcome{S_OK, 0, "error description not available"}));
    const std::vector<ItemView> all = View(ContentView::All);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Flooded Crypt");
    // Local paths sit in a subfolder named after the item number under DataFolder.
    EXPECT_EQ(all[0].file, DataFolder() + "1/data1.dat");
    EXPECT_EQ(all[0].logo, DataFolder() + "1/logo1.png");
    EXPECT_TRUE(all[0].available);
    EXPECT_EQ(all[1].logo, "");
    // Without file extension an item is in neither of the other views.
    EXPECT_EQ(all[2].file, "");
    EXPECT_FALSE(all[2].available || all[2].downloaded);
    // Item 3 has no file extension, so only items 1 and 2 are available.
    EXPECT_EQ(Numbers(ContentView::Available), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Numbers(ContentView::Downloaded).empty());
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "content.xml"));

    ComRef<IVGUserContent> collection;
    ASSERT_EQ(service->UserContent(collection.Put()), S_OK);
    ComRef<IVGUserContentItem> item;
    // Indices are 1-based, so with three items both 0 and 4 fail.
    EXPECT_EQ(collection->get_Item(0, item.Put()), E_FAIL);
    EXPECT_EQ(collection->get_Item(4, item.Put()), E_FAIL);
    EXPECT_EQ(collection->get_Item(3, item.Put()), S_OK);
    EXPECT_EQ(item->get_Number(nullptr), E_FAIL);
    EXPECT_EQ(item->get_name(nullptr), E_FAIL);
}

// The certificate is checked for being blank, then for length, then game, then count, each with
// its own code; company name (13) and game folder (14) follow. No failing call reaches the server.
TEST_F(UserContentServiceTest, ChecksComeInTheirOrder) {
    const struct {
        std::string certificate;
        int32_t game;
        int32_t count;
        Outcome outcome;
    } cases[] = {
        {"", 0, 0, {E_INVALIDARG, 11, "certificate cannot be blank"}},
        {"short", 0, 0, {E_INVALIDARG, 11, "certificate needs to be sixteen bytes"}},
        {kKey, 0, 0, {E_INVALIDARG, 12, "game needs to be greater than zero"}},
        {kKey, kGame, 0, {E_INVALIDARG, 12, "count cannot be less than one"}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Observe(Get(row.certificate, row.game, row.count)), row.outcome)
            << row.certificate;
    }
    ASSERT_EQ(service->put_CompanyName(Wide("").Get()), S_OK);
    EXPECT_EQ(Observe(Get()), (Outcome{E_FAIL, 13, "company name needs to be set"}));
    EXPECT_EQ(Observe(Load()), (Outcome{E_FAIL, 13, "company name needs to be set"}));
    ASSERT_EQ(service->put_CompanyName(Wide("Vostrel Games").Get()), S_OK);
    ASSERT_EQ(service->put_GameFolder(Wide("").Get()), S_OK);
    EXPECT_EQ(Observe(Get()), (Outcome{E_FAIL, 14, "game folder needs to be set"}));
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(UserContentServiceTest, ServerStatusesAreStored) {
    const struct {
        int status;
        Outcome outcome;
    } cases[] = {{50, {E_FAIL, 50, "game not found"}},
                 {51, {E_FAIL, 51, "credentials not found"}},
                 {52, {E_FAIL, 52, "xml error"}},
                 {9, {E_FAIL, 9, "error description not available"}}};
    for (const auto& row : cases) {
        ServerFault fault;
        fault.kind = ServerFault::Kind::Status;
        fault.status = row.status;
        server.SetFault(fault);
        EXPECT_EQ(Observe(Get()), row.outcome) << row.status;
    }
    // A status answer still counts as a loaded list.
    server.SetFault({});
    EXPECT_EQ(Observe(Download(5)), (Outcome{E_FAIL, 19, kTextNumberNotFound}));
}

TEST_F(UserContentServiceTest, TransportFailuresAreReported) {
    ServerFault fault;
    fault.kind = ServerFault::Kind::SoapFault;
    server.SetFault(fault);
    // A SOAP fault stores 7 and an empty result 16, while a wrong key fails with error 0 and
    // leaves the list empty.
    EXPECT_EQ(Observe(Get()), (Outcome{E_FAIL, 7, "The server returned a SOAP fault."}));
    fault.kind = ServerFault::Kind::EmptyResult;
    server.SetFault(fault);
    EXPECT_EQ(Observe(Get()), (Outcome{E_FAIL, 16, "no response"}));
    fault.kind = ServerFault::Kind::WrongKey;
    server.SetFault(fault);
    EXPECT_EQ(Observe(Get()), (Outcome{E_FAIL, 0, "error description not available"}));
    EXPECT_TRUE(View(ContentView::All).empty());
}

TEST_F(UserContentServiceTest, LoadReadsTheLastList) {
    // Load fails with 24 before any list has been fetched, yet it still leaves content.xml in the
    // data folder.
    EXPECT_EQ(Observe(Load()), (Outcome{E_FAIL, 24, "the user content list is empty"}));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() + "content.xml"));
    ASSERT_EQ(Get(), S_OK);

    ComRef<VGUserContentService> other(VGUserContentService::Create());
    ASSERT_TRUE(other);
    ASSERT_EQ(other->put_CompanyName(Wide("Vostrel Games").Get()), S_OK);
    ASSERT_EQ(other->put_GameFolder(Wide("Crypt Quest").Get()), S_OK);
    // A second service with the same company name and game folder reads the list the first one
    // saved and finds its two available items; another certificate or another game fails.
    EXPECT_EQ(other->LoadUserContent(Wide(kKey).Get(), kGame), S_OK);
    ComRef<IVGUserContent> collection;
    ASSERT_EQ(other->AvailableContent(collection.Put()), S_OK);
    int32_t count = 0;
    EXPECT_EQ(collection->get_count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(other->LoadUserContent(Wide("ANOTHER-KEY-0000").Get(), kGame), E_FAIL);
    EXPECT_EQ(other->LoadUserContent(Wide(kKey).Get(), 8), E_FAIL);
}

TEST_F(UserContentServiceTest, DispatchReachesTheOperations) {
    const char16_t* names[] = {u"availablecontent"};
    DISPID id = 0;
    // The lower-case name resolves to 11, so the name lookup ignores case.
    ASSERT_EQ(service->GetIDsOfNames(kGuidNull, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 11);
    int32_t error = -1;
    Bstr version;
    EXPECT_EQ(service->get_Version(version.Put()), S_OK);
    EXPECT_EQ(NarrowFromWide(version.View()), "1.0.0.0");
    EXPECT_EQ(service->get_Error(&error), S_OK);
    // Error info is reported as supported for the service's own interface and S_FALSE for another.
    EXPECT_EQ(service->InterfaceSupportsErrorInfo(kIidVGUserContentService), S_OK);
    EXPECT_EQ(service->InterfaceSupportsErrorInfo(kIidVGHighScoreService), S_FALSE);
}

} // namespace
