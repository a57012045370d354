#pragma once

// The COM-style binary interface of QivBillSelect63, for hosts that load the library
// with dlopen and talk to it through interface pointers only.
//
// Linux has no COM, so this header declares the little of it that the library needs,
// with COM's binary layout: interfaces are structs of pure virtual functions in COM's
// slot order (no virtual destructor, so the vtable holds exactly the listed slots; with
// the Itanium C++ ABI of GCC and Clang that is the layout a COM vtable has), 32-bit
// HRESULTs, reference counts and dispatch ids, BSTRs of 16-bit characters and the
// 24-byte VARIANT. The header needs nothing but the C++ standard library.
//
// A host:
//   1. dlopen()s libQivBillSelect63.so and resolves DllGetClassObject (and whatever
//      else it uses: DllCanUnloadNow, QivCreateConnection, SysAllocString, ...);
//   2. gets the class factory for CLSID_clsMain and creates an object for
//      IID_IDispatch (or IID_clsMainInterface for the dual vtable);
//   3. opens a connection with QivCreateConnection and sets it with a PROPERTYPUTREF
//      of "Connect", sets InitSQL, KeyColumnLen and SortDesc as it likes, calls
//      ShowBillSelect(kind) and reads BillID, ResultSQL and ResultTable.
// The host must run a QApplication on the thread that calls ShowBillSelect: the
// dialogs are Qt widgets. Everything is single-threaded, as an apartment-threaded
// COM object is; only the reference counts are atomic.
//
// Memory rules are COM's: strings the library returns (in results, EXCEPINFO and out
// parameters) belong to the caller, who frees them with SysFreeString (or VariantClear
// for a VARIANT); strings the host passes in stay the host's. No C++ exception ever
// leaves a function of this interface.

#include <cstdint>

namespace ado {
class Connection;
}

namespace com {

// --- Basic types (Windows sizes: LONG and ULONG are 32-bit) ---------------------

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;

/// A length-prefixed UTF-16 string. The pointer points at the first character; the
/// 32-bit length in bytes (without the terminating NUL) sits in the four bytes before
/// it, and a NUL character follows the text. The block is allocated with malloc() at
/// (pointer - 4), so every allocator that keeps this layout interoperates. A null BSTR
/// is the empty string. Allocate with SysAllocString, free with SysFreeString.
using BSTR = OLECHAR*;

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// --- Result codes ----------------------------------------------------------------

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = HRESULT(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = HRESULT(0x80020007);
inline constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = HRESULT(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111);
inline constexpr HRESULT SELFREG_E_CLASS = HRESULT(0x80040201);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// --- VARIANT subset --------------------------------------------------------------

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_VARIANT = 12, // only with VT_BYREF
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
};

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct IUnknown;
struct IDispatch;
struct ITypeInfo; // never implemented: the library offers no type information

/// COM's VARIANT: a type tag, three reserved words and a 16-byte union (24 bytes).
/// VT_BYREF combined with a type means the matching pointer member is set.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        std::int64_t llVal;
        std::int32_t lVal;
        std::int16_t iVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        std::int16_t* piVal;
        std::int32_t* plVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
        struct {
            void* pvRecord;
            void* pRecInfo;
        } record; // not used; keeps the union at COM's size
    };
};
static_assert(sizeof(VARIANT) == 24, "VARIANT must keep COM's layout");

// --- IDispatch call frames -----------------------------------------------------------

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

/// The arguments of an Invoke, in reverse order (rgvarg[cArgs - 1] is the first). A
/// property put passes its value as the one named argument DISPID_PROPERTYPUT.
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

/// What Invoke reports when it returns DISP_E_EXCEPTION. The BSTRs belong to the caller.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};
static_assert(sizeof(DISPPARAMS) == 24 && sizeof(EXCEPINFO) == 64, "call frames must keep COM's 64-bit layout");

// --- Interfaces ----------------------------------------------------------------------

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

/// Dispatch ids of the members of clsMain.
inline constexpr DISPID DISPID_clsMain_SortDesc = 0x68030000;
inline constexpr DISPID DISPID_clsMain_ResultTable = 0x68030001;
inline constexpr DISPID DISPID_clsMain_BillID = 0x68030002;
inline constexpr DISPID DISPID_clsMain_KeyColumnLen = 0x68030003;
inline constexpr DISPID DISPID_clsMain_InitSQL = 0x68030004;
inline constexpr DISPID DISPID_clsMain_ResultSQL = 0x68030005;
inline constexpr DISPID DISPID_clsMain_BillType = 0x68030006;
inline constexpr DISPID DISPID_clsMain_Connect = 0x68030007;
inline constexpr DISPID DISPID_clsMain_ShowBillSelect = 0x60030009;

/// The dual interface of clsMain. Its own slots follow the IDispatch slots in this
/// order. Through Invoke the same members are reached by name or dispatch id:
///   Connect         PROPERTYPUTREF   a connection object (see IQivConnection) or Nothing
///   BillType        PROPERTYPUT      VT_I4 (or VT_I2) kind, 0-42
///   ResultSQL       PROPERTYGET      VT_BSTR
///   InitSQL         PROPERTYGET/PUT  VT_BSTR
///   KeyColumnLen    PROPERTYGET/PUT  VT_I2 (a VT_I4 in range is accepted)
///   ShowBillSelect  METHOD           parBillType: VT_I4 (or VT_I2); no result
///   BillID          PROPERTYGET      VT_BSTR
///   ResultTable     PROPERTYGET      a VARIANT holding a VT_BSTR
///   SortDesc        PROPERTYGET/PUT  VT_BOOL (VT_I2/VT_I4 accepted: non-zero is True)
/// Arguments may come by reference (VT_BYREF). A value of the wrong type gives
/// DISP_E_TYPEMISMATCH with the argument's index in argumentError. A failure inside
/// ShowBillSelect (a dialog that cannot load) gives DISP_E_EXCEPTION with source and
/// description in EXCEPINFO; through the vtable slot it gives E_FAIL.
struct _clsMain : IDispatch {
    virtual HRESULT putref_Connect(IDispatch* connection) = 0;
    virtual HRESULT put_BillType(std::int32_t kind) = 0;
    virtual HRESULT get_ResultSQL(BSTR* value) = 0;
    virtual HRESULT get_InitSQL(BSTR* value) = 0;
    virtual HRESULT put_InitSQL(BSTR value) = 0;
    virtual HRESULT get_KeyColumnLen(std::int16_t* value) = 0;
    virtual HRESULT put_KeyColumnLen(std::int16_t value) = 0;
    virtual HRESULT ShowBillSelect(std::int32_t parBillType) = 0;
    virtual HRESULT get_BillID(BSTR* value) = 0;
    virtual HRESULT get_ResultTable(VARIANT* value) = 0;
    virtual HRESULT get_SortDesc(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_SortDesc(VARIANT_BOOL value) = 0;
};

/// What Connect accepts: an object through which the library reaches a native
/// connection of its database layer. QivCreateConnection makes one from a URL; a host
/// that links the library and holds its own ado::Connection may implement it too.
/// Connect queries the object it is given for this interface (anything else is
/// DISP_E_TYPEMISMATCH), keeps that one counted reference until the next Connect, and
/// uses the native connection for as long as it holds the reference.
struct IQivConnection : IDispatch {
    /// The connection behind the object, valid while the object lives; no reference
    /// is added to anything.
    virtual HRESULT GetNativeConnection(ado::Connection** connection) = 0;
};

// --- Identifiers ---------------------------------------------------------------------

inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/// {8D44B15B-2C69-476D-9395-F8EE43F327B8}
inline constexpr CLSID CLSID_clsMain = {0x8D44B15B, 0x2C69, 0x476D, {0x93, 0x95, 0xF8, 0xEE, 0x43, 0xF3, 0x27, 0xB8}};
/// {9C38FC6F-19C8-424D-A4C4-BF7547306426}: the interface _clsMain (COM would call this
/// IID__clsMain; C++ reserves names with a double underscore).
inline constexpr IID IID_clsMainInterface = {0x9C38FC6F, 0x19C8, 0x424D, {0xA4, 0xC4, 0xBF, 0x75, 0x47, 0x30, 0x64, 0x26}};
/// {E24B303D-A392-4D4F-9296-5098EDBC4F85}
inline constexpr IID IID_IQivConnection = {0xE24B303D, 0xA392, 0x4D4F, {0x92, 0x96, 0x50, 0x98, 0xED, 0xBC, 0x4F, 0x85}};
/// {9DED37CA-490D-4BDA-B36A-FAC7BBA8AEE9}: the type library QivBillSelect63, version 6.3.
inline constexpr GUID LIBID_QivBillSelect63 = {0x9DED37CA, 0x490D, 0x4BDA, {0xB3, 0x6A, 0xFA, 0xC7, 0xBB, 0xA8, 0xAE, 0xE9}};

inline constexpr const char* kProgId_clsMain = "QivBillSelect63.clsMain";

/// The environment variable that names the registry file DllRegisterServer writes;
/// without it the file is <GenericConfigLocation>/QivBillSelect63/registry.ini.
inline constexpr const char* kRegistryEnvironmentVariable = "QIVBILLSELECT_REGISTRY";

// --- Exports of libQivBillSelect63.so (C linkage) --------------------------------------

extern "C" {

/// The class factory of CLSID_clsMain; CLASS_E_CLASSNOTAVAILABLE for any other class.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
/// S_OK when no object of the library lives and no server lock is held, else S_FALSE.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
/// Writes the class, interface and type-library entries to the registry file.
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
/// Removes the entries DllRegisterServer wrote; other entries of the file stay.
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();

/// Opens a connection of the library's database layer from a URL (sqlite:PATH,
/// sqlite::memory:, odbc:CONNECTION-STRING) and returns it as an IQivConnection
/// (also an IDispatch) to pass to Connect. On failure *connection is null, the result
/// is E_FAIL and, when description is given, *description receives the reason (a BSTR
/// for the caller to free; it never shows a password).
__attribute__((visibility("default"))) HRESULT QivCreateConnection(const OLECHAR* url, IDispatch** connection,
                                                                     BSTR* description);

__attribute__((visibility("default"))) BSTR SysAllocString(const OLECHAR* text);
/// A BSTR of length characters copied from text, or zero-filled when text is null.
__attribute__((visibility("default"))) BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
__attribute__((visibility("default"))) void SysFreeString(BSTR text);
/// Length in characters; 0 for a null BSTR.
__attribute__((visibility("default"))) UINT SysStringLen(BSTR text);
__attribute__((visibility("default"))) void VariantInit(VARIANT* value);
/// Frees what the VARIANT owns (a BSTR, a reference) and leaves it VT_EMPTY.
__attribute__((visibility("default"))) HRESULT VariantClear(VARIANT* value);

} // extern "C"

// Function types for dlsym.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();
using QivCreateConnectionFunction = HRESULT (*)(const OLECHAR*, IDispatch**, BSTR*);
using SysAllocStringFunction = BSTR (*)(const OLECHAR*);
using SysFreeStringFunction = void (*)(BSTR);
using SysStringLenFunction = UINT (*)(BSTR);
using VariantClearFunction = HRESULT (*)(VARIANT*);

} // namespace com
