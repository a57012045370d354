// The COM-style interface as a host sees it: the built library is opened with dlopen,
// its exports are found with dlsym, and clsMain is driven through IDispatch (and, to
// check the vtable layout, through raw vtable slots) - never through the C++ class.

#include "ado/connection.h"
#include "ado/dberror.h"
#include "entry/dispatch.h"
#include "entry/modulestate.h"
#include "qivbillselect/comabi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace com;

namespace {

// The library's exports, resolved once.
struct Library {
    void* handle = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
    DllRegisterServerFunction registerServer = nullptr;
    DllUnregisterServerFunction unregisterServer = nullptr;
    QivCreateConnectionFunction createConnection = nullptr;
    SysAllocStringFunction allocString = nullptr;
    SysFreeStringFunction freeString = nullptr;
    SysStringLenFunction stringLen = nullptr;
    VariantClearFunction variantClear = nullptr;

    // The build of the library that exports its internals too: this test links that very
    // file, so dlopen hands back the same module and the test can look at its state.
    static QString path() { return qEnvironmentVariable("QIV_INTERNAL_LIBRARY"); }

    static Library& get()
    {
        // The function-local static runs the lambda once, on the first call, and the module is
        // never closed. Every test therefore shares one handle and one set of pointers for the
        // whole process.
        static Library library = [] {
            Library l;
            // RTLD_NOW binds every symbol at open, so an unresolved dependency shows up here as a
            // null handle and a dlerror() message rather than as a crash later; RTLD_LOCAL keeps
            // the module's symbols from being used to resolve other libraries.
            l.handle = dlopen(QFile::encodeName(path()).constData(), RTLD_NOW | RTLD_LOCAL);
            // A failed dlopen returns with all the function pointers still null. SetUp then
            // asserts on the handle and reports dlerror(), instead of calling through a null
            // pointer.
            if (!l.handle)
                return l;
            // decltype of the member gives the exact function-pointer type the dlsym result is
            // cast to, so each export lands in a field of its own declared type. A missing export
            // leaves its field null.
            auto resolve = [&](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(l.handle, name));
            };
            resolve(l.getClassObject, "DllGetClassObject");
            resolve(l.canUnloadNow, "DllCanUnloadNow");
            resolve(l.registerServer, "DllRegisterServer");
            resolve(l.unregisterServer, "DllUnregisterServer");
            resolve(l.createConnection, "QivCreateConnection");
            resolve(l.allocString, "SysAllocString");
            resolve(l.freeString, "SysFreeString");
            resolve(l.stringLen, "SysStringLen");
            resolve(l.variantClear, "VariantClear");
            return l;
        }();
        return library;
    }
};

// Every helper below goes through this accessor, so the library is opened lazily by whichever test
// runs first.
Library& lib() { return Library::get(); }

// The length comes from the library's SysStringLen rather than from a terminator, so embedded
// nulls survive. A null BSTR becomes a null QString, which compares equal to "", so an empty
// property reads as "BSTR:".
QString text(BSTR value) { return value ? QString::fromUtf16(value, lib().stringLen(value)) : QString(); }

// utf16() is null-terminated and stays valid while value lives. The returned BSTR belongs to the
// library's allocator and must go back through freeString or VariantClear.
BSTR newBstr(const QString& value) { return lib().allocString(reinterpret_cast<const OLECHAR*>(value.utf16())); }

// Argument makers; the argument is cleared with the library's VariantClear after use,
// so a BSTR is the library's allocation and an object carries its own reference.
VARIANT i2(std::int16_t value)
{
    // Zero-initialising clears the reserved words and the rest of the union, so VariantClear sees
    // nothing but vt and the one member that is set.
    VARIANT v{};
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}
VARIANT i4(std::int32_t value)
{
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT boolean(bool value)
{
    VARIANT v{};
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, which is why read() shows a true flag as "BOOL:-1" and not "BOOL:1".
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT bstr(const QString& value)
{
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = newBstr(value);
    return v;
}
VARIANT object(IDispatch* value)
{
    VARIANT v{};
    v.vt = VT_DISPATCH;
    v.pdispVal = value;
    // Automation::invoke clears every argument with VariantClear after the call, and that releases
    // the pointer. The AddRef gives that release a reference of its own, so the caller's reference
    // is untouched; a null object needs neither.
    if (value)
        value->AddRef();
    return v;
}

// A result VARIANT that frees what it holds.
struct Result : VARIANT {
    // Zero-initialised means VT_EMPTY, so destroying a Result that was never filled is harmless.
    Result() : VARIANT{} {}
    // Clearing with the library's own VariantClear frees BSTRs and object references the library
    // handed out, using the allocator that made them.
    ~Result() { lib().variantClear(this); }
};

// Automation calls by member name, as a script host makes them.
class Automation {
public:
    explicit Automation(IDispatch* object) : m_object(object) {}

    // One name goes in, with locale 0. Any failure comes back as DISPID_UNKNOWN, so invoke still
    // goes ahead and Invoke itself reports the unknown member.
    DISPID id(const QString& name) const
    {
        // GetIDsOfNames takes non-const strings; the temporary is only read, and name outlives the
        // call.
        auto* chars = const_cast<OLECHAR*>(reinterpret_cast<const OLECHAR*>(name.utf16()));
        DISPID result = 0;
        const HRESULT hr = m_object->GetIDsOfNames(IID_NULL, &chars, 1, 0, &result);
        return hr == S_OK ? result : DISPID_UNKNOWN;
    }

    HRESULT invoke(const QString& name, WORD flags, VARIANT* args, UINT count, Result* result = nullptr,
                   EXCEPINFO* exception = nullptr, UINT* argumentError = nullptr) const
    {
        DISPID put = DISPID_PROPERTYPUT;
        // Under the IDispatch convention a property put carries its value as the single named
        // argument DISPID_PROPERTYPUT. Gets and method calls pass no named arguments.
        const bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        // The field order is argument array, named-argument ids, argument count, named count. At
        // most one argument is ever passed here, so COM's reversed argument order does not matter.
        DISPPARAMS params{args, isPut ? &put : nullptr, count, isPut ? 1u : 0u};
        const HRESULT hr = m_object->Invoke(id(name), IID_NULL, 0, flags, &params, result, exception, argumentError);
        // The arguments are cleared whatever the HRESULT, so a refused put still frees its BSTR or
        // releases its object. Each VARIANT passed in is consumed by this call.
        for (UINT i = 0; i < count; ++i)
            lib().variantClear(&args[i]);
        return hr;
    }

    // value is taken by copy and cleared inside invoke, so the VARIANT built by bstr() or object()
    // is spent here.
    HRESULT put(const QString& name, VARIANT value, WORD flags = DISPATCH_PROPERTYPUT, UINT* argumentError = nullptr)
    {
        return invoke(name, flags, &value, 1, nullptr, nullptr, argumentError);
    }

    HRESULT get(const QString& name, Result* result) const
    {
        // Both flags are passed, as script hosts do, so a member answers whether it is a property
        // or a parameterless method.
        return invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0, result);
    }

    HRESULT call(const QString& name, VARIANT argument, EXCEPINFO* exception = nullptr, UINT* argumentError = nullptr)
    {
        // A result slot is supplied even though its value is dropped, so any value the method
        // returns has somewhere to go and is freed by Result's destructor.
        Result ignored;
        return invoke(name, DISPATCH_METHOD, &argument, 1, &ignored, exception, argumentError);
    }

    // The value of a property as text, with its type: "BSTR:...", "I2:30", "BOOL:-1".
    QString read(const QString& name) const
    {
        Result r;
        const HRESULT hr = get(name, &r);
        if (hr != S_OK)
            return QStringLiteral("HRESULT:%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
        switch (r.vt) {
        case VT_BSTR:
            return QStringLiteral("BSTR:") + text(r.bstrVal);
        case VT_I2:
            return QStringLiteral("I2:%1").arg(r.iVal);
        case VT_BOOL:
            // boolVal is a signed 16-bit value: true prints as -1 and false as 0.
            return QStringLiteral("BOOL:%1").arg(r.boolVal);
        default:
            // Any other type shows its vt number, so an unexpected result type is visible in the
            // failure message.
            return QStringLiteral("VT:%1").arg(r.vt);
        }
    }

private:
    // Not AddRef'd; the fixture owns the object and outlives every Automation made from it.
    IDispatch* m_object;
};

// A host's own connection object: counts its references, hands out a native connection.
class FakeConnection final : public IQivConnection {
public:
    // Every execute throws a DbError, so anything the library ran through this connection would
    // fail in the test rather than pass silently.
    class Native : public ado::Connection {
    public:
        QString Description() const override { return QStringLiteral("fake"); }

    protected:
        ado::RecordsetPtr DoExecute(const QString&) override { throw ado::DbError(1, "fake", "no database"); }
    };

    // Starts at 1 for the test's own reference. Tests expect 2 while Connect holds one and 1 again
    // once it lets go.
    ULONG references = 1;
    Native native;

    // All three interface ids return the same pointer and add a reference, as the COM rules
    // require. Anything else nulls the out pointer.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQivConnection) {
            *object = static_cast<IQivConnection*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // The count only goes down and nothing is deleted, so tests can read how many references the
    // library still holds.
    ULONG Release() override { return --references; } // lives on the test's stack
    // The dispatch side is empty: no type info, no names, and no members. The library can reach
    // this object only through QueryInterface and GetNativeConnection.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Hands out a pointer to the member with no ownership. It stays valid only while this object
    // lives, which is why tests set Connect back to nothing before their locals are destroyed.
    HRESULT GetNativeConnection(qivbillselect::Connection** connection) override
    {
        *connection = &native;
        return S_OK;
    }
};

// On success the caller holds one reference to the factory and must Release it.
IClassFactory* classFactory()
{
    void* factory = nullptr;
    if (lib().getClassObject(CLSID_clsMain, IID_IClassFactory, &factory) != S_OK)
        return nullptr;
    return static_cast<IClassFactory*>(factory);
}

// The factory's reference is dropped once the instance exists, so only the new object's single
// reference remains for the caller to release.
IDispatch* newClsMain()
{
    IClassFactory* factory = classFactory();
    void* object = nullptr;
    if (!factory || factory->CreateInstance(nullptr, IID_IDispatch, &object) != S_OK)
        return nullptr;
    factory->Release();
    return static_cast<IDispatch*>(object);
}

// One clsMain per test; every test must leave the library free to unload.
class ComTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp skips the test body but TearDown still runs. m_object stays null in
    // that case, and TearDown skips the Release.
    void SetUp() override
    {
        ASSERT_NE(lib().handle, nullptr) << dlerror();
        ASSERT_TRUE(lib().getClassObject && lib().canUnloadNow && lib().registerServer && lib().unregisterServer
                    && lib().createConnection && lib().allocString && lib().freeString && lib().stringLen
                    && lib().variantClear);
        m_object = newClsMain();
        ASSERT_NE(m_object, nullptr);
    }

    // Releasing the fixture's object should leave no object and no lock behind. DllCanUnloadNow
    // returning S_OK checks that the test also released everything else it created.
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        EXPECT_EQ(lib().canUnloadNow(), S_OK) << "an object or lock outlived the test";
    }

    IDispatch* m_object = nullptr;
};

TEST_F(ComTest, ANewObjectReportsTheDefaults)
{
    Automation main(m_object);
    // Defaults: descending sort on, key length 30, and every string property empty.
    EXPECT_EQ(main.read("SortDesc"), "BOOL:-1");
    EXPECT_EQ(main.read("KeyColumnLen"), "I2:30");
    for (const char* name : {"InitSQL", "BillID", "ResultSQL", "ResultTable"})
        EXPECT_EQ(main.read(name), "BSTR:") << name;
}

TEST_F(ComTest, PropertiesReadBackWhatWasSet)
{
    Automation main(m_object);
    // The non-ASCII text checks that a BSTR round-trips through the library as UTF-16 without
    // loss.
    const QString condition = QStringLiteral("A.Prod_No LIKE '生产%' AND A.Posted=1");
    ASSERT_EQ(main.put("InitSQL", bstr(condition)), S_OK);
    ASSERT_EQ(main.put("KeyColumnLen", i2(0)), S_OK);
    ASSERT_EQ(main.put("SortDesc", boolean(false)), S_OK);
    // BillType is write-only, so its put is checked only by its HRESULT.
    ASSERT_EQ(main.put("BillType", i4(5)), S_OK);
    EXPECT_EQ(main.read("InitSQL"), "BSTR:" + condition);
    EXPECT_EQ(main.read("KeyColumnLen"), "I2:0");
    EXPECT_EQ(main.read("SortDesc"), "BOOL:0");

    // Automation clients pass other integer widths and references as well.
    ASSERT_EQ(main.put("KeyColumnLen", i4(-12)), S_OK);
    EXPECT_EQ(main.read("KeyColumnLen"), "I2:-12");
    // The referenced VARIANT lives on the stack. The byref wrapper makes the library follow
    // pvarVal to reach the boolean inside.
    VARIANT referenced = boolean(true);
    VARIANT byRef{};
    byRef.vt = VT_BYREF | VT_VARIANT;
    byRef.pvarVal = &referenced;
    ASSERT_EQ(main.put("SortDesc", byRef), S_OK);
    EXPECT_EQ(main.read("SortDesc"), "BOOL:-1");
}

TEST_F(ComTest, ASecondObjectResetsTheSettingsSeenThroughTheFirst)
{
    Automation first(m_object);
    ASSERT_EQ(first.put("SortDesc", boolean(false)), S_OK);
    ASSERT_EQ(first.put("KeyColumnLen", i2(12)), S_OK);
    ASSERT_EQ(first.put("InitSQL", bstr("1=0")), S_OK);

    // Creating a second clsMain puts the settings made through the first back to their defaults.
    // The settings are shared, not kept per object.
    IDispatch* second = newClsMain();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.read("SortDesc"), "BOOL:-1");
    EXPECT_EQ(first.read("KeyColumnLen"), "I2:30");
    EXPECT_EQ(first.read("InitSQL"), "BSTR:");
    second->Release();
}

TEST_F(ComTest, KindsWithoutADialogReturnAtOnceAndKeepTheResults)
{
    // Results are preset in the shared entry globals. The call must leave them as they were for
    // each of these kinds, none of which opens a dialog.
    entry::gBillID = QStringLiteral("PD0001");
    entry::gResultSQL = QStringLiteral("'PD0001'");
    Automation main(m_object);
    for (int kind : {17, 19, 21, 22, 43, -1}) {
        EXPECT_EQ(main.call("ShowBillSelect", i4(kind)), S_OK) << kind;
        EXPECT_EQ(main.read("BillID"), "BSTR:PD0001") << kind;
        EXPECT_EQ(main.read("ResultSQL"), "BSTR:'PD0001'") << kind;
    }
    // gCurBillType holds the kind of the last call, -1 here, the last in the list.
    EXPECT_EQ(entry::gCurBillType, -1);
    // The globals are cleared so no later test starts with these results.
    entry::gBillID.clear();
    entry::gResultSQL.clear();
}

TEST_F(ComTest, NamesMapToTheirDispatchIdsWhateverTheirCase)
{
    const struct {
        const char* name;
        DISPID id;
    } cases[] = {
        {"Connect", 0x68030007}, {"billtype", 0x68030006},     {"RESULTSQL", 0x68030005},
        {"InitSql", 0x68030004}, {"keyColumnLen", 0x68030003}, {"showbillselect", 0x60030009},
        {"BillID", 0x68030002},  {"resulttable", 0x68030001},  {"SortDesc", 0x68030000},
    };
    Automation main(m_object);
    // Lookup ignores case: every spelling in the table maps to the same id as the member's
    // declared name.
    for (const auto& c : cases)
        EXPECT_EQ(main.id(c.name), c.id) << c.name;

    // Near-misses, the empty name and a name with a space must all fail. The out id is set to
    // DISPID_UNKNOWN rather than left at 0.
    for (const char* unknown : {"Connection", "", "ShowBill", "Sort Desc"}) {
        auto name = QString::fromLatin1(unknown);
        auto* chars = const_cast<OLECHAR*>(reinterpret_cast<const OLECHAR*>(name.utf16()));
        DISPID id = 0;
        EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, &chars, 1, 0, &id), DISP_E_UNKNOWNNAME) << unknown;
        EXPECT_EQ(id, DISPID_UNKNOWN) << unknown;
    }

    // The method's argument is known by name; other argument names are not.
    std::u16string method = u"ShowBillSelect", argument = u"PARBILLTYPE", wrong = u"kind";
    // In a GetIDsOfNames call the first name is the member and the rest are its argument names.
    // ShowBillSelect's parameter maps to 0, its position.
    OLECHAR* names[] = {method.data(), argument.data(), wrong.data()};
    DISPID ids[3] = {};
    EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
    EXPECT_EQ(ids[1], 0);
    // With the unknown third name the call fails as a whole, and that name's slot is marked
    // DISPID_UNKNOWN.
    EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    // Preset to 99 so the check proves the count was written, not just left alone.
    UINT count = 99;
    EXPECT_EQ(m_object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(ComTest, InvokeRefusesWrongAccessTypesAndCounts)
{
    Automation main(m_object);
    Result ignored;
    const struct {
        const char* what;
        HRESULT expected;
        // Each case takes a pointer to receive the argument-error index, which only the put and
        // call cases pass on to Invoke.
        std::function<HRESULT(UINT*)> invoke;
    } cases[] = {
        {"get of write-only BillType", DISP_E_MEMBERNOTFOUND, [&](UINT*) { return main.get("BillType", &ignored); }},
        {"get of write-only Connect", DISP_E_MEMBERNOTFOUND, [&](UINT*) { return main.get("Connect", &ignored); }},
        {"put of read-only ResultSQL", DISP_E_MEMBERNOTFOUND, [&](UINT*) { return main.put("ResultSQL", bstr("x")); }},
        {"put of read-only BillID", DISP_E_MEMBERNOTFOUND, [&](UINT*) { return main.put("BillID", bstr("x")); }},
        {"text for KeyColumnLen", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("KeyColumnLen", bstr("30"), DISPATCH_PROPERTYPUT, e); }},
        {"KeyColumnLen beyond 16 bits", DISP_E_OVERFLOW,
         [&](UINT* e) { return main.put("KeyColumnLen", i4(40000), DISPATCH_PROPERTYPUT, e); }},
        {"text for SortDesc", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("SortDesc", bstr("True"), DISPATCH_PROPERTYPUT, e); }},
        {"number for InitSQL", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("InitSQL", i4(1), DISPATCH_PROPERTYPUT, e); }},
        {"text for BillType", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("BillType", bstr("5"), DISPATCH_PROPERTYPUT, e); }},
        {"text for Connect", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("Connect", bstr("sqlite::memory:"), DISPATCH_PROPERTYPUTREF, e); }},
        {"clsMain for Connect", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.put("Connect", object(m_object), DISPATCH_PROPERTYPUTREF, e); }},
        {"text for ShowBillSelect", DISP_E_TYPEMISMATCH,
         [&](UINT* e) { return main.call("ShowBillSelect", bstr("17"), nullptr, e); }},
        {"ShowBillSelect without argument", DISP_E_BADPARAMCOUNT,
         [&](UINT*) { return main.invoke("ShowBillSelect", DISPATCH_METHOD, nullptr, 0); }},
        {"ShowBillSelect as a property", DISP_E_MEMBERNOTFOUND,
         [&](UINT*) { return main.invoke("ShowBillSelect", DISPATCH_PROPERTYGET, nullptr, 0, &ignored); }},
    };
    for (const auto& c : cases) {
        // Preset to 99 so that, for type and overflow errors, the check proves the library wrote
        // 0, the position of the one argument at fault.
        UINT argumentError = 99;
        EXPECT_EQ(c.invoke(&argumentError), c.expected) << c.what;
        if (c.expected == DISP_E_TYPEMISMATCH || c.expected == DISP_E_OVERFLOW) {
            EXPECT_EQ(argumentError, 0u) << c.what;
        }
    }
    // 40000 is above the 16-bit maximum of 32767 and the text "30" is not a number. Neither
    // refused put may leave its value behind, so the default 30 remains.
    EXPECT_EQ(main.read("KeyColumnLen"), "I2:30") << "a refused put changed nothing";

    // A DISPID no member has must be refused even with no arguments and no result slot.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(m_object->Invoke(0x12345, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(ComTest, ConnectHoldsOneReferenceUntilReplacedOrSetToNothing)
{
    Automation main(m_object);
    FakeConnection first, second;
    // The library keeps its own reference to the connection, on top of the test's one.
    ASSERT_EQ(main.put("Connect", object(&first), DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(first.references, 2u);
    // gConnection points straight at the connection's native object, obtained through
    // GetNativeConnection.
    EXPECT_EQ(entry::gConnection.get(), &first.native);

    ASSERT_EQ(main.put("Connect", object(&second), DISPATCH_PROPERTYPUTREF), S_OK);
    // Replacing the connection releases the old one before the new one is held: each fake ends
    // with only one extra reference from the library.
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 2u);
    EXPECT_EQ(entry::gConnection.get(), &second.native);

    // Setting Connect to nothing releases the held connection and empties gConnection.
    ASSERT_EQ(main.put("Connect", object(nullptr), DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(second.references, 1u);
    EXPECT_EQ(entry::gConnection, nullptr);

    // A new clsMain does not touch the connection.
    ASSERT_EQ(main.put("Connect", object(&first), DISPATCH_PROPERTYPUTREF), S_OK);
    // Unlike the settings, the connection survives the creation of another clsMain.
    IDispatch* other = newClsMain();
    ASSERT_NE(other, nullptr);
    other->Release();
    EXPECT_EQ(entry::gConnection.get(), &first.native);
    // Cleared before first and second go out of scope, because gConnection points into first.
    ASSERT_EQ(main.put("Connect", object(nullptr), DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(first.references, 1u);
}

TEST_F(ComTest, ACreatedConnectionIsAcceptedByConnectAndReachesTheDatabase)
{
    IDispatch* connection = nullptr;
    // The object's own address is a non-null sentinel, so the check below proves reason was set to
    // nullptr on success.
    BSTR reason = reinterpret_cast<BSTR>(this);
    ASSERT_EQ(lib().createConnection(u"sqlite::memory:", &connection, &reason), S_OK);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(reason, nullptr);
    // The created connection is a live library object, so the library must refuse to unload while
    // it exists.
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << "the connection object keeps the library loaded";

    Automation main(m_object);
    ASSERT_EQ(main.put("Connect", object(connection), DISPATCH_PROPERTYPUTREF), S_OK);
    ASSERT_NE(entry::gConnection, nullptr);
    EXPECT_TRUE(entry::gConnection->Description().startsWith(QStringLiteral("SQLite")));
    // A query through the native connection proves a real SQLite database stands behind it: 6*7
    // comes back as 42.
    const ado::RecordsetPtr answer = entry::gConnection->Execute(QStringLiteral("SELECT 6*7 AS N"));
    EXPECT_EQ(answer->Value(0, 0).toInt(), 42);

    // Connect holds its own reference: the database stays open after the host lets go.
    connection->Release();
    // The host's reference is gone, yet the statement still runs against the database, which only
    // Connect's reference now keeps alive.
    entry::gConnection->Execute(QStringLiteral("CREATE TABLE #kept (ID INT)"));
    // Dropping Connect's reference releases the last one, so TearDown finds nothing alive.
    ASSERT_EQ(main.put("Connect", object(nullptr), DISPATCH_PROPERTYPUTREF), S_OK);
    EXPECT_EQ(entry::gConnection, nullptr);
}

TEST_F(ComTest, ACreatedConnectionThatFailsGivesItsReasonAndNoObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path is inside a fresh temporary folder, so the file does not exist. The last check
    // shows that opening it did not create it.
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const struct {
        QString url;
        QString named; // what the reason must name
    } cases[] = {
        {QStringLiteral("nosuchscheme:/tmp/x"), QStringLiteral("nosuchscheme:/tmp/x")},
        {QStringLiteral("sqlite:"), QStringLiteral("sqlite:")},
        {QStringLiteral("sqlite:") + missing, missing},
        {QStringLiteral("odbc:DSN=qiv_no_such_dsn;PWD=secret"), QStringLiteral("qiv_no_such_dsn")},
    };
    for (const auto& c : cases) {
        // Another non-null sentinel: a failed call must null the out pointer, not leave it as it
        // was.
        IDispatch* connection = reinterpret_cast<IDispatch*>(this);
        BSTR reason = nullptr;
        EXPECT_EQ(lib().createConnection(reinterpret_cast<const OLECHAR*>(c.url.utf16()), &connection, &reason), E_FAIL)
            << c.url.toStdString();
        EXPECT_EQ(connection, nullptr) << c.url.toStdString();
        EXPECT_TRUE(text(reason).contains(c.named)) << c.url.toStdString() << ": " << text(reason).toStdString();
        EXPECT_FALSE(text(reason).contains(QStringLiteral("secret"))) << text(reason).toStdString();
        // The reason is a library allocation and goes back through the library's freeString.
        lib().freeString(reason);
    }
    EXPECT_FALSE(QFileInfo::exists(missing)) << "a failed open creates no database file";
    // Null out pointers are refused with E_POINTER.
    EXPECT_EQ(lib().createConnection(u"sqlite::memory:", nullptr, nullptr), E_POINTER);
}

TEST_F(ComTest, AFailingDialogLoadBecomesAnExceptionWithSourceAndDescription)
{
    // A form whose load step runs the given failure, standing in for the real dialog.
    class FailingForm : public entry::DialogForm {
    public:
        explicit FailingForm(std::function<void()> fail) : m_fail(std::move(fail)) {}
        void Form_Load() override { m_fail(); }

    private:
        std::function<void()> m_fail;
    };
    const struct {
        const char* what;
        std::function<void()> fail;
        QString source;
        QString description;
    } cases[] = {
        {"database failure", [] { throw ado::DbError(208, "SQLite", "no such table: Ma_PDCount"); }, "SQLite",
         "no such table: Ma_PDCount"},
        {"other failure", [] { throw std::runtime_error("load failed"); }, "QivBillSelect63.clsMain", "load failed"},
    };
    Automation main(m_object);
    for (const auto& c : cases) {
        entry::SetFormStandIn("frmSel_PDCount", [&] { return std::make_unique<FailingForm>(c.fail); });
        EXCEPINFO info{};
        EXPECT_EQ(main.call("ShowBillSelect", i4(42), &info), DISP_E_EXCEPTION) << c.what;
        EXPECT_EQ(text(info.bstrSource), c.source) << c.what;
        EXPECT_EQ(text(info.bstrDescription), c.description) << c.what;
        // scode must be a failure HRESULT, so a host testing it sees an error.
        EXPECT_LT(info.scode, 0) << c.what;
        // Both strings are library allocations the caller owns after the call.
        lib().freeString(info.bstrSource);
        lib().freeString(info.bstrDescription);
    }
    entry::SetFormStandIn("frmSel_PDCount", [] { return nullptr; }); // the kind opens nothing again
    EXPECT_EQ(main.call("ShowBillSelect", i4(42)), S_OK);
}

// The dual interface's own slots, called by position in the vtable (after the three of
// IUnknown and the four of IDispatch), agree with what Invoke reads and writes.
TEST_F(ComTest, DualInterfaceSlotsFollowTheMemberOrder)
{
    void* dual = nullptr;
    // QueryInterface adds a reference, which is released at the end of the test.
    ASSERT_EQ(m_object->QueryInterface(IID_clsMainInterface, &dual), S_OK);
    // The first word of the interface is its vtable pointer. Slots are read by index and called
    // with the interface pointer as the first argument.
    void** vtable = *static_cast<void***>(dual);
    auto slot = [&](int index) { return vtable[index]; };
    using PutObject = HRESULT (*)(void*, IDispatch*);
    using PutI4 = HRESULT (*)(void*, std::int32_t);
    using GetBstr = HRESULT (*)(void*, BSTR*);
    using PutBstr = HRESULT (*)(void*, BSTR);
    using GetI2 = HRESULT (*)(void*, std::int16_t*);
    using PutI2 = HRESULT (*)(void*, std::int16_t);
    using GetVariant = HRESULT (*)(void*, VARIANT*);

    Automation main(m_object);
    FakeConnection connection;
    // Slot 7 is the first after the seven inherited ones: putref Connect. The fake's count shows
    // the reference is taken, and released again by the null call below.
    EXPECT_EQ(reinterpret_cast<PutObject>(slot(7))(dual, &connection), S_OK); // putref Connect
    EXPECT_EQ(connection.references, 2u);
    EXPECT_EQ(reinterpret_cast<PutObject>(slot(7))(dual, nullptr), S_OK);
    EXPECT_EQ(connection.references, 1u);

    EXPECT_EQ(reinterpret_cast<PutI4>(slot(8))(dual, 9), S_OK); // put BillType
    EXPECT_EQ(entry::gCurBillType, 9);

    // Results are set in the shared globals and then read back through the getter slots.
    entry::gResultSQL = QStringLiteral("'A1','B2'");
    entry::gBillID = QStringLiteral("B2");
    entry::gResultTable = QStringLiteral("##A0123456789");
    BSTR value = nullptr;
    EXPECT_EQ(reinterpret_cast<GetBstr>(slot(9))(dual, &value), S_OK); // get ResultSQL
    EXPECT_EQ(text(value), "'A1','B2'");
    lib().freeString(value);

    BSTR condition = newBstr("A.Posted=1");
    // The test frees its BSTR straight after the call, so the setter has to keep its own copy, as
    // the read-back through Invoke then shows.
    EXPECT_EQ(reinterpret_cast<PutBstr>(slot(11))(dual, condition), S_OK); // put InitSQL
    lib().freeString(condition);
    EXPECT_EQ(main.read("InitSQL"), "BSTR:A.Posted=1");
    EXPECT_EQ(reinterpret_cast<GetBstr>(slot(10))(dual, &value), S_OK); // get InitSQL
    EXPECT_EQ(text(value), "A.Posted=1");
    lib().freeString(value);

    EXPECT_EQ(reinterpret_cast<PutI2>(slot(13))(dual, 18), S_OK); // put KeyColumnLen
    EXPECT_EQ(main.read("KeyColumnLen"), "I2:18");
    std::int16_t length = 0;
    EXPECT_EQ(reinterpret_cast<GetI2>(slot(12))(dual, &length), S_OK); // get KeyColumnLen
    EXPECT_EQ(length, 18);

    // 17 is among the kinds shown above to return at once, so calling the slot directly opens
    // nothing.
    EXPECT_EQ(reinterpret_cast<PutI4>(slot(14))(dual, 17), S_OK); // ShowBillSelect
    EXPECT_EQ(entry::gCurBillType, 17);

    EXPECT_EQ(reinterpret_cast<GetBstr>(slot(15))(dual, &value), S_OK); // get BillID
    EXPECT_EQ(text(value), "B2");
    lib().freeString(value);

    Result table;
    // ResultTable comes back as a VARIANT. Result frees its BSTR when the test ends.
    EXPECT_EQ(reinterpret_cast<GetVariant>(slot(16))(dual, &table), S_OK); // get ResultTable
    ASSERT_EQ(table.vt, VT_BSTR);
    EXPECT_EQ(text(table.bstrVal), "##A0123456789");

    // VARIANT_BOOL is 16 bits, so the I2 slot types fit the SortDesc accessors.
    EXPECT_EQ(reinterpret_cast<PutI2>(slot(18))(dual, VARIANT_FALSE), S_OK); // put SortDesc
    EXPECT_EQ(main.read("SortDesc"), "BOOL:0");
    // Preset to true so reading false proves the getter wrote its value.
    VARIANT_BOOL descending = VARIANT_TRUE;
    EXPECT_EQ(reinterpret_cast<GetI2>(slot(17))(dual, &descending), S_OK); // get SortDesc
    EXPECT_EQ(descending, VARIANT_FALSE);

    static_cast<IUnknown*>(dual)->Release();
    // The globals are cleared so later tests see the defaults.
    entry::gResultSQL.clear();
    entry::gBillID.clear();
    entry::gResultTable.clear();
}

TEST_F(ComTest, OneIdentityAndOnlyItsOwnInterfaces)
{
    // factory starts non-null so the refused query below must visibly null it.
    void *unknown = nullptr, *dispatch = nullptr, *dual = nullptr, *factory = m_object;
    ASSERT_EQ(m_object->QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(m_object->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    ASSERT_EQ(m_object->QueryInterface(IID_clsMainInterface, &dual), S_OK);
    // Every interface the object answers for comes back as the same pointer, so the object has one
    // COM identity.
    EXPECT_EQ(unknown, dispatch);
    EXPECT_EQ(unknown, dual);
    EXPECT_EQ(m_object->QueryInterface(IID_IClassFactory, &factory), E_NOINTERFACE);
    EXPECT_EQ(factory, nullptr);
    // Three successful queries added three references, and each is given back here.
    for (void* p : {unknown, dispatch, dual})
        static_cast<IUnknown*>(p)->Release();
}

TEST_F(ComTest, CanUnloadOnlyWithoutLiveObjectsOrLocks)
{
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << "the fixture's object lives";
    m_object->Release();
    m_object = nullptr;
    // With the fixture's object gone and no locks held, unloading is allowed. m_object is nulled
    // so TearDown skips its Release.
    EXPECT_EQ(lib().canUnloadNow(), S_OK);

    IClassFactory* factory = classFactory();
    ASSERT_NE(factory, nullptr);
    // A server lock keeps the library loaded with no objects alive, until it is taken away again.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    EXPECT_EQ(lib().canUnloadNow(), S_OK);

    void* object = this;
    // Passing any outer object asks for aggregation, which is refused, and the out pointer is
    // nulled.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IDispatch, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // Asking the factory for an interface the class lacks fails too. The check that follows shows
    // no half-made instance is left alive.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(lib().canUnloadNow(), S_OK) << "a refused instance is gone";
    factory->Release();

    object = this;
    // An arbitrary CLSID the library does not serve.
    const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(lib().getClassObject(other, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

TEST(Bstr, IsLengthPrefixedUtf16WithATerminator)
{
    ASSERT_NE(lib().handle, nullptr);
    // Four characters, each a single UTF-16 unit: length 4, a byte-length prefix of 4 × 2 = 8, and
    // a terminator at index 4.
    BSTR value = lib().allocString(u"单号A1");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(lib().stringLen(value), 4u);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(value)[-1], 8u) << "byte length before the text";
    EXPECT_EQ(value[4], u'\0');
    EXPECT_EQ(text(value), QStringLiteral("单号A1"));
    lib().freeString(value);
    // A null BSTR has length 0, and freeing it is accepted.
    EXPECT_EQ(lib().stringLen(nullptr), 0u);
    lib().freeString(nullptr);
}

// Registration: the sections of the registry file, as section -> key -> value.
using Sections = QMap<QString, QMap<QString, QString>>;

// Parses an INI-style file. A missing file gives an empty map, and lines before the first section
// or without '=' are ignored, which skips a leading comment.
Sections readRegistry(const QString& path)
{
    Sections sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString current;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            sections[current = line.mid(1, line.size() - 2)];
        else if (line.contains('=') && !current.isEmpty())
            sections[current][line.section('=', 0, 0)] = line.section('=', 1);
    }
    return sections;
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(lib().handle, nullptr);
        ASSERT_TRUE(m_dir.isValid());
        // The registry file sits in a folder that does not exist yet, so registration must create
        // it.
        m_path = m_dir.filePath("config/QivBillSelect63/registry.ini");
        // The environment variable sends the library's registration to this temporary file.
        qputenv(kRegistryEnvironmentVariable, QFile::encodeName(m_path));
    }
    // Unset so no later test writes its registration here.
    void TearDown() override { qunsetenv(kRegistryEnvironmentVariable); }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(Registration, WritesTheClassAndTypeLibraryAndRemovesThemAgain)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile other(m_path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // A foreign section that registering and unregistering must keep intact.
    other.write("; another server\n[Other.Server]\nCLSID={00000000-0000-0000-0000-000000000001}\n");
    other.close();

    const QString clsid = "{8D44B15B-2C69-476D-9395-F8EE43F327B8}";
    const QString libid = "{9DED37CA-490D-4BDA-B36A-FAC7BBA8AEE9}";
    // The library is registered by canonical path, so the expected value is resolved the same way.
    const QString library = QFileInfo(Library::path()).canonicalFilePath();
    ASSERT_EQ(lib().registerServer(), S_OK);
    ASSERT_EQ(lib().registerServer(), S_OK) << "registering again replaces the entries";

    Sections registry = readRegistry(m_path);
    // Five sections: ProgID, CLSID, interface, type library, and the foreign one. Registering
    // twice must not add duplicates.
    EXPECT_EQ(registry.size(), 5);
    EXPECT_EQ(registry["QivBillSelect63.clsMain"]["CLSID"], clsid);
    EXPECT_EQ(registry["CLSID\\" + clsid]["ProgID"], "QivBillSelect63.clsMain");
    EXPECT_EQ(registry["CLSID\\" + clsid]["InprocServer"], library);
    EXPECT_EQ(registry["CLSID\\" + clsid]["TypeLib"], libid);
    EXPECT_EQ(registry["Interface\\{9C38FC6F-19C8-424D-A4C4-BF7547306426}"]["Name"], "_clsMain");
    const auto typeLib = registry["TypeLib\\" + libid + "\\6.3"];
    EXPECT_EQ(typeLib["Name"], "QivBillSelect63");
    EXPECT_EQ(typeLib["HelpString"], "QivBillSelect63 for Norvik");
    EXPECT_EQ(typeLib["Path"], library);
    EXPECT_EQ(registry["Other.Server"]["CLSID"], "{00000000-0000-0000-0000-000000000001}");

    ASSERT_EQ(lib().unregisterServer(), S_OK);
    registry = readRegistry(m_path);
    // Unregistering removes only this library's sections.
    EXPECT_EQ(registry.keys(), QStringList{"Other.Server"});
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    // The foreign lines, comment included, stay byte for byte at the start of the file.
    EXPECT_TRUE(other.readAll().startsWith("; another server\n[Other.Server]\n")) << "other lines kept as they were";
}

TEST_F(Registration, AFileLeftEmptyIsRemoved)
{
    ASSERT_EQ(lib().registerServer(), S_OK);
    EXPECT_TRUE(QFile::exists(m_path)) << "the folder is created";
    ASSERT_EQ(lib().unregisterServer(), S_OK);
    // A file with no sections left is deleted, not left empty.
    EXPECT_FALSE(QFile::exists(m_path));
    // Unregistering when there is no file still returns S_OK.
    EXPECT_EQ(lib().unregisterServer(), S_OK) << "nothing to remove is no failure";
}

} // namespace
