// The library hosts load: it exports its public interface and keeps the rest to itself.

#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The library named by QIV_PUBLIC_LIBRARY is opened with RTLD_LOCAL, so its symbols are looked up
// only through this handle. RTLD_NOW makes unresolved references fail at load time.
class PublicLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handle =
            dlopen(QFile::encodeName(qEnvironmentVariable("QIV_PUBLIC_LIBRARY")).constData(), RTLD_NOW | RTLD_LOCAL);
        // dlerror gives the loader's reason for a failed open. A null handle stops the test before
        // dlsym is called.
        ASSERT_NE(m_handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // SetUp may stop before a handle exists, so only a loaded library is closed.
        if (m_handle)
            dlclose(m_handle);
    }
    bool exports(const char* symbol) const { return dlsym(m_handle, symbol) != nullptr; }

    void* m_handle = nullptr;
};

// The COM entry points, the string and variant helpers, and each listed C++ member must resolve by
// their exact mangled names in the public library.
TEST_F(PublicLibrary, ExportsTheComFunctionsAndTheCppInterface)
{
    for (const char* symbol :
         {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer", "QivCreateConnection",
          "SysAllocString", "SysAllocStringLen", "SysFreeString", "SysStringLen", "VariantInit", "VariantClear",
          "_ZN7clsMainC1Ev",                               // clsMain::clsMain()
          "_ZN7clsMain14ShowBillSelectE9gBillType",        // clsMain::ShowBillSelect
          "_ZN13qivbillselect14OpenConnectionERK7QString", // qivbillselect::OpenConnection
          "_ZN13qivbillselect7VersionEv",
          "_ZN7clsMain7ConnectERK12QSqlDatabase", // clsMain::Connect(QSqlDatabase)
          "_ZN7clsMain8SetOwnerEP7QWidget",       // clsMain::SetOwner
          "_ZN13qivbillselect15SetErrorHandlerESt8functionIFbRKNS_9ErrorInfoEEE",
          // The connection handle is the opaque qivbillselect::Connection.
          "_ZN13qivbillselect7ExecuteERKSt10shared_ptrINS_10ConnectionEERK7QString",
          "_ZN7clsMain7ConnectESt10shared_ptrIN13qivbillselect10ConnectionEE",
          "_ZN13qivbillselect14ResultColumnOfE9gBillTypes"})
        EXPECT_TRUE(exports(symbol)) << symbol;
}

// Each internal symbol must resolve in the internal build and be absent from the public one. The
// first check keeps a misspelt name from passing the second one without meaning anything.
TEST_F(PublicLibrary, HidesItsInternals)
{
    // The build for the tests exports them, which proves the names are right.
    void* internal =
        dlopen(QFile::encodeName(qEnvironmentVariable("QIV_INTERNAL_LIBRARY")).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(internal, nullptr) << dlerror();
    for (const char* symbol : {"_ZN5entry14ShowBillSelectE9gBillType",            // entry::ShowBillSelect
                               "_ZN3ado14OpenConnectionERK7QStringNS_8OpenModeE", // ado::OpenConnection
                               "_ZN5entry17FindDispatchEntryEi"}) {               // entry::FindDispatchEntry
        EXPECT_NE(dlsym(internal, symbol), nullptr) << symbol;
        EXPECT_FALSE(exports(symbol)) << symbol;
    }
    // Closes the second handle here, since the fixture closes only the public one.
    dlclose(internal);
}

} // namespace
