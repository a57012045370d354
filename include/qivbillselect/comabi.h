#pragma once

/**
 * @file comabi.h
 * @brief The COM-style binary interface of QivBillSelect63, for hosts that load the library
 *        with dlopen and talk to it through interface pointers only.
 *
 * Linux has no COM, so this header declares the little of it that the library needs, with
 * COM's binary layout: interfaces are structs of pure virtual functions in COM's slot order
 * (no virtual destructor, so the vtable holds exactly the listed slots; with the Itanium C++
 * ABI of GCC and Clang that is the layout a COM vtable has), 32-bit HRESULTs, reference
 * counts and dispatch ids, BSTRs of 16-bit characters and the 24-byte VARIANT. The header
 * needs nothing but the C++ standard library.
 *
 * A host:
 *   1. dlopen()s libQivBillSelect63.so.6 and resolves com::DllGetClassObject (and whatever
 *      else it uses: com::DllCanUnloadNow, com::QivCreateConnection, com::SysAllocString, ...);
 *   2. gets the class factory for com::CLSID_clsMain and creates an object for
 *      com::IID_IDispatch (or com::IID_clsMainInterface for the dual vtable);
 *   3. opens a connection with com::QivCreateConnection and sets it with a PROPERTYPUTREF
 *      of "Connect", sets InitSQL, KeyColumnLen and SortDesc as it likes, calls
 *      ShowBillSelect(kind) and reads BillID, ResultSQL and ResultTable.
 *
 * The host must run a QApplication on the thread that calls ShowBillSelect: the dialogs are
 * Qt widgets. Everything is single-threaded, as an apartment-threaded COM object is; only
 * the reference counts are atomic.
 *
 * Memory rules are COM's: strings the library returns (in results, EXCEPINFO and out
 * parameters) belong to the caller, who frees them with com::SysFreeString (or
 * com::VariantClear for a VARIANT); strings the host passes in stay the host's. No C++
 * exception ever leaves a function of this interface.
 *
 * @code
 * void* library = dlopen("libQivBillSelect63.so.6", RTLD_NOW);
 * auto getClassObject = reinterpret_cast<com::DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
 * com::IClassFactory* factory = nullptr;
 * getClassObject(com::CLSID_clsMain, com::IID_IClassFactory, reinterpret_cast<void**>(&factory));
 * com::_clsMain* picker = nullptr;
 * factory->CreateInstance(nullptr, com::IID_clsMainInterface, reinterpret_cast<void**>(&picker));
 * factory->Release();
 * picker->ShowBillSelect(5);            // modal
 * com::BSTR keys = nullptr;
 * picker->get_ResultSQL(&keys);         // the caller frees it
 * sysFreeString(keys);                  // resolved from "SysFreeString"
 * picker->Release();
 * @endcode
 */

#include <cstdint>

namespace qivbillselect {
class Connection; // the opaque connection handle of qivbillselect/connection.h
}

/** @brief The COM-style binary interface (comabi.h): COM's types with COM's layout. */
namespace com {

/**
 * @name Basic types
 * COM's scalar types with their Windows sizes (LONG and ULONG are 32-bit on Windows).
 * @{
 */
using HRESULT = std::int32_t;      ///< A result code: negative for a failure.
using ULONG = std::uint32_t;       ///< A reference count.
using UINT = std::uint32_t;        ///< An unsigned count or index.
using WORD = std::uint16_t;        ///< A 16-bit flag word.
using DWORD = std::uint32_t;       ///< A 32-bit unsigned value.
using BOOL = std::int32_t;         ///< A 32-bit Boolean: non-zero is true.
using LCID = std::uint32_t;        ///< A locale id (ignored by the library).
using DISPID = std::int32_t;       ///< A dispatch id of a member.
using VARTYPE = std::uint16_t;     ///< The type tag of a VARIANT.
using VARIANT_BOOL = std::int16_t; ///< An automation Boolean: VARIANT_TRUE or VARIANT_FALSE.
using OLECHAR = char16_t;          ///< A UTF-16 code unit.
/** @} */

/// A length-prefixed UTF-16 string. The pointer points at the first character; the
/// 32-bit length in bytes (without the terminating NUL) sits in the four bytes before
/// it, and a NUL character follows the text. The block is allocated with malloc() at
/// (pointer - 4), so every allocator that keeps this layout interoperates. A null BSTR
/// is the empty string. Allocate with SysAllocString, free with SysFreeString.
using BSTR = OLECHAR*;

/** @brief A 128-bit globally unique identifier, in COM's layout. */
struct GUID {
    std::uint32_t Data1;   ///< The first 8 hexadecimal digits.
    std::uint16_t Data2;   ///< The next 4.
    std::uint16_t Data3;   ///< The next 4.
    std::uint8_t Data4[8]; ///< The last 16, two per byte.
};
using IID = GUID;              ///< An interface id.
using CLSID = GUID;            ///< A class id.
using REFIID = const IID&;     ///< An interface id passed by reference.
using REFCLSID = const CLSID&; ///< A class id passed by reference.

/**
 * @brief Whether two GUIDs are the same.
 * @param a One GUID.
 * @param b The other.
 * @return true when all 16 bytes are equal.
 */
constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

/**
 * @name Result codes
 * The HRESULTs the library returns, with COM's values.
 * @{
 */
inline constexpr HRESULT S_OK = 0;                            ///< Success.
inline constexpr HRESULT S_FALSE = 1;                         ///< Success, with the answer "no" (DllCanUnloadNow).
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001);     ///< Not implemented.
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002); ///< The object has no such interface.
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003);     ///< A null pointer where one was needed.
inline constexpr HRESULT E_FAIL =
    HRESULT(0x80004005); ///< A failure (a dialog that cannot load, a database that cannot be opened).
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000E);           ///< Out of memory.
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);            ///< An invalid argument.
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001); ///< Invoke: riid is not IID_NULL.
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND =
    HRESULT(0x80020003); ///< Invoke: no such member, or not with these flags.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = HRESULT(0x80020004); ///< Invoke: a named argument not known.
inline constexpr HRESULT DISP_E_TYPEMISMATCH =
    HRESULT(0x80020005); ///< Invoke: an argument of the wrong type (its index in argumentError).
inline constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006); ///< GetIDsOfNames: a name not known.
inline constexpr HRESULT DISP_E_NONAMEDARGS = HRESULT(0x80020007); ///< Invoke: named arguments where none are taken.
inline constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009);   ///< Invoke: the member failed (see EXCEPINFO).
inline constexpr HRESULT DISP_E_OVERFLOW =
    HRESULT(0x8002000A); ///< Invoke: a number out of range (KeyColumnLen beyond 16 bits).
inline constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000B);       ///< GetTypeInfo: no such type information.
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);  ///< Invoke: the wrong number of arguments.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110); ///< CreateInstance: aggregation is not supported.
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE =
    HRESULT(0x80040111); ///< DllGetClassObject: not a class of this library.
inline constexpr HRESULT SELFREG_E_CLASS =
    HRESULT(0x80040201); ///< DllRegisterServer: the registry file cannot be written.
/** @} */

/**
 * @brief Whether a result code tells success.
 * @param hr The result code.
 * @return true for S_OK, S_FALSE and every other non-negative code.
 */
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
/**
 * @brief Whether a result code tells a failure.
 * @param hr The result code.
 * @return true for every negative code.
 */
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

/** @brief The VARIANT types the library reads and writes (a subset of COM's). */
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

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1; ///< An automation true.
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0; ///< An automation false.

struct IUnknown;
struct IDispatch;
/** @brief COM's type information interface: declared only, the library offers no type information. */
struct ITypeInfo;

/// COM's VARIANT: a type tag, three reserved words and a 16-byte union (24 bytes).
/// VT_BYREF combined with a type means the matching pointer member is set.
struct VARIANT {
    VARTYPE vt;      ///< The type tag: a VT_ value, possibly with VT_BYREF.
    WORD wReserved1; ///< Reserved.
    WORD wReserved2; ///< Reserved.
    WORD wReserved3; ///< Reserved.
    /**
     * @name The value
     * The member the type tag names holds the value.
     * @{
     */
    union {
        std::int64_t llVal;     ///< VT_I8 (not used; sets the union's alignment).
        std::int32_t lVal;      ///< VT_I4.
        std::int16_t iVal;      ///< VT_I2.
        VARIANT_BOOL boolVal;   ///< VT_BOOL.
        BSTR bstrVal;           ///< VT_BSTR.
        IUnknown* punkVal;      ///< VT_UNKNOWN.
        IDispatch* pdispVal;    ///< VT_DISPATCH.
        std::int16_t* piVal;    ///< VT_BYREF | VT_I2.
        std::int32_t* plVal;    ///< VT_BYREF | VT_I4.
        VARIANT_BOOL* pboolVal; ///< VT_BYREF | VT_BOOL.
        BSTR* pbstrVal;         ///< VT_BYREF | VT_BSTR.
        IUnknown** ppunkVal;    ///< VT_BYREF | VT_UNKNOWN.
        IDispatch** ppdispVal;  ///< VT_BYREF | VT_DISPATCH.
        VARIANT* pvarVal;       ///< VT_BYREF | VT_VARIANT.
        void* byref;            ///< Any VT_BYREF value.
        struct {
            void* pvRecord; ///< Not used.
            void* pRecInfo; ///< Not used.
        } record;           ///< Not used; keeps the union at COM's size.
    };
    /** @} */
};
static_assert(sizeof(VARIANT) == 24, "VARIANT must keep COM's layout");

/**
 * @name Invoke flags
 * What an IDispatch::Invoke does with the member.
 * @{
 */
inline constexpr WORD DISPATCH_METHOD = 1;         ///< Call a method.
inline constexpr WORD DISPATCH_PROPERTYGET = 2;    ///< Read a property.
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;    ///< Set a property by value.
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8; ///< Set a property by reference (Connect).
/** @} */

inline constexpr DISPID DISPID_UNKNOWN = -1;     ///< GetIDsOfNames' id for a name it does not know.
inline constexpr DISPID DISPID_PROPERTYPUT = -3; ///< The named argument of a property put's value.

/// The arguments of an Invoke, in reverse order (rgvarg[cArgs - 1] is the first). A
/// property put passes its value as the one named argument DISPID_PROPERTYPUT.
struct DISPPARAMS {
    VARIANT* rgvarg;           ///< The arguments, last first.
    DISPID* rgdispidNamedArgs; ///< The dispatch ids of the named arguments.
    UINT cArgs;                ///< The number of arguments.
    UINT cNamedArgs;           ///< The number of named arguments.
};

/// What Invoke reports when it returns DISP_E_EXCEPTION. The BSTRs belong to the caller.
struct EXCEPINFO {
    WORD wCode;                               ///< 0: the library sets scode instead.
    WORD wReserved;                           ///< Reserved.
    BSTR bstrSource;                          ///< Who failed: the database driver or "QivBillSelect63".
    BSTR bstrDescription;                     ///< What failed.
    BSTR bstrHelpFile;                        ///< Null: no help file.
    DWORD dwHelpContext;                      ///< 0.
    void* pvReserved;                         ///< Reserved.
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*); ///< Null: the fields are filled at once.
    HRESULT scode;                            ///< The failure's result code (E_FAIL, e.g.).
};
static_assert(sizeof(DISPPARAMS) == 24 && sizeof(EXCEPINFO) == 64, "call frames must keep COM's 64-bit layout");

/** @brief COM's base interface: interface lookup and reference counting. */
struct IUnknown {
    /**
     * @brief Asks the object for another of its interfaces.
     * @param riid The interface id.
     * @param object Receives the interface pointer, with a reference added; null when the
     *        object does not have the interface.
     * @return S_OK, or E_NOINTERFACE.
     */
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    /**
     * @brief Adds a reference.
     * @return The new count (for information only).
     */
    virtual ULONG AddRef() = 0;
    /**
     * @brief Drops a reference; the object is deleted when the last one goes.
     * @return The new count (for information only).
     */
    virtual ULONG Release() = 0;
};

/** @brief COM's late-bound interface: members reached by name or dispatch id. */
struct IDispatch : IUnknown {
    /**
     * @brief Whether the object offers type information.
     * @param count Receives 0: the library offers none.
     * @return S_OK, or E_POINTER for a null count.
     */
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    /**
     * @brief The object's type information: not offered.
     * @param index Ignored.
     * @param locale Ignored.
     * @param info Receives null.
     * @return DISP_E_BADINDEX (or E_NOTIMPL).
     */
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    /**
     * @brief The dispatch ids of member names (case ignored, as COM does).
     * @param riid IID_NULL.
     * @param names The names: the member's, then its arguments' (`parBillType`).
     * @param count The number of names.
     * @param locale Ignored.
     * @param ids Receives one id per name; DISPID_UNKNOWN for a name not known.
     * @return S_OK, or DISP_E_UNKNOWNNAME when a name is not known.
     */
    virtual HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) = 0;
    /**
     * @brief Calls a member: a method, a property get, put or putref.
     * @param id The member's dispatch id.
     * @param riid IID_NULL.
     * @param locale Ignored.
     * @param flags DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF.
     * @param params The arguments (see DISPPARAMS).
     * @param result Receives a property's value; may be null when none is wanted.
     * @param exception Receives source and description when the result is DISP_E_EXCEPTION; may be null.
     * @param argumentError Receives the index of the argument at fault for DISP_E_TYPEMISMATCH
     *        and DISP_E_PARAMNOTFOUND; may be null.
     * @return S_OK, or one of the DISP_E_ codes.
     */
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;
};

/** @brief COM's class factory: makes the objects of one class. */
struct IClassFactory : IUnknown {
    /**
     * @brief Makes a new object.
     * @param outer Must be null: no aggregation.
     * @param riid The interface wanted of the new object.
     * @param object Receives the interface pointer (one reference).
     * @return S_OK, CLASS_E_NOAGGREGATION, E_NOINTERFACE or E_OUTOFMEMORY.
     */
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    /**
     * @brief Keeps the library loaded (DllCanUnloadNow says S_FALSE) while locked.
     * @param lock Non-zero to lock, zero to unlock.
     * @return S_OK.
     */
    virtual HRESULT LockServer(BOOL lock) = 0;
};

/**
 * @name Dispatch ids of the members of clsMain
 * Fixed: hosts may call Invoke with them directly, without GetIDsOfNames.
 * @{
 */
inline constexpr DISPID DISPID_clsMain_SortDesc = 0x68030000;       ///< SortDesc.
inline constexpr DISPID DISPID_clsMain_ResultTable = 0x68030001;    ///< ResultTable.
inline constexpr DISPID DISPID_clsMain_BillID = 0x68030002;         ///< BillID.
inline constexpr DISPID DISPID_clsMain_KeyColumnLen = 0x68030003;   ///< KeyColumnLen.
inline constexpr DISPID DISPID_clsMain_InitSQL = 0x68030004;        ///< InitSQL.
inline constexpr DISPID DISPID_clsMain_ResultSQL = 0x68030005;      ///< ResultSQL.
inline constexpr DISPID DISPID_clsMain_BillType = 0x68030006;       ///< BillType.
inline constexpr DISPID DISPID_clsMain_Connect = 0x68030007;        ///< Connect.
inline constexpr DISPID DISPID_clsMain_ShowBillSelect = 0x60030009; ///< ShowBillSelect.
/** @} */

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
///
/// Through the vtable every slot does what the clsMain member of the same name does
/// (clsmain.h); out values belong to the caller (BSTRs freed with SysFreeString, VARIANTs
/// cleared with VariantClear), and a null out pointer gives E_POINTER.
struct _clsMain : IDispatch {
    /**
     * @brief clsMain::Connect(): stores the connection, or lets it go for null.
     * @param connection An object with IQivConnection (from QivCreateConnection), or null.
     * @return S_OK, or DISP_E_TYPEMISMATCH for an object without IQivConnection.
     */
    virtual HRESULT putref_Connect(IDispatch* connection) = 0;
    /**
     * @brief clsMain::BillType(): stores the kind.
     * @param kind The kind, any value.
     * @return S_OK.
     */
    virtual HRESULT put_BillType(std::int32_t kind) = 0;
    /**
     * @brief clsMain::ResultSQL(): the ticked keys as a quoted list.
     * @param value Receives a new BSTR.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_ResultSQL(BSTR* value) = 0;
    /**
     * @brief clsMain::InitSQL(): the host's extra condition.
     * @param value Receives a new BSTR.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_InitSQL(BSTR* value) = 0;
    /**
     * @brief clsMain::InitSQL(const QString&): sets the host's extra condition.
     * @param value The condition (null: ""), copied.
     * @return S_OK.
     */
    virtual HRESULT put_InitSQL(BSTR value) = 0;
    /**
     * @brief clsMain::KeyColumnLen(): the bills' result column width.
     * @param value Receives the width.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_KeyColumnLen(std::int16_t* value) = 0;
    /**
     * @brief clsMain::KeyColumnLen(qint16): sets the bills' result column width.
     * @param value The width, stored unchanged.
     * @return S_OK.
     */
    virtual HRESULT put_KeyColumnLen(std::int16_t value) = 0;
    /**
     * @brief clsMain::ShowBillSelect(): opens the kind's modal dialog, returns when it has closed.
     * @param parBillType The kind.
     * @return S_OK; E_FAIL when the dialog cannot be created or loaded, or no QApplication exists.
     */
    virtual HRESULT ShowBillSelect(std::int32_t parBillType) = 0;
    /**
     * @brief clsMain::BillID(): the key of the current row.
     * @param value Receives a new BSTR.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_BillID(BSTR* value) = 0;
    /**
     * @brief clsMain::ResultTable(): the name of the result temp table.
     * @param value Receives a VARIANT holding a new VT_BSTR.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_ResultTable(VARIANT* value) = 0;
    /**
     * @brief clsMain::SortDesc(): whether the grids sort descending.
     * @param value Receives VARIANT_TRUE or VARIANT_FALSE.
     * @return S_OK or E_POINTER.
     */
    virtual HRESULT get_SortDesc(VARIANT_BOOL* value) = 0;
    /**
     * @brief clsMain::SortDesc(bool): sets the grids' order.
     * @param value Non-zero for descending.
     * @return S_OK.
     */
    virtual HRESULT put_SortDesc(VARIANT_BOOL value) = 0;
};

/// What Connect accepts: an object through which the library reaches a native
/// connection of its database layer. QivCreateConnection makes one from a URL; a host
/// that links the library and holds a qivbillselect::ConnectionPtr (from
/// qivbillselect::OpenConnection) may implement it too, handing out that connection.
/// Connect queries the object it is given for this interface (anything else is
/// DISP_E_TYPEMISMATCH), keeps that one counted reference until the next Connect, and
/// uses the native connection for as long as it holds the reference.
struct IQivConnection : IDispatch {
    /**
     * @brief The connection behind the object, valid while the object lives; no reference
     *        is added to anything.
     * @param connection Receives the connection handle.
     * @return S_OK, or E_POINTER for a null argument.
     */
    virtual HRESULT GetNativeConnection(qivbillselect::Connection** connection) = 0;
};

inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; ///< The null id (Invoke's riid).
/**
 * @name COM's own interface ids
 * @{
 */
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; ///< {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; ///< {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; ///< {00000001-0000-0000-C000-000000000046}
/** @} */

/// {8D44B15B-2C69-476D-9395-F8EE43F327B8}
inline constexpr CLSID CLSID_clsMain = {0x8D44B15B, 0x2C69, 0x476D, {0x93, 0x95, 0xF8, 0xEE, 0x43, 0xF3, 0x27, 0xB8}};
/// {9C38FC6F-19C8-424D-A4C4-BF7547306426}: the interface _clsMain (COM would call this
/// IID__clsMain; C++ reserves names with a double underscore).
inline constexpr IID IID_clsMainInterface = {
    0x9C38FC6F, 0x19C8, 0x424D, {0xA4, 0xC4, 0xBF, 0x75, 0x47, 0x30, 0x64, 0x26}};
/// {E24B303D-A392-4D4F-9296-5098EDBC4F85}
inline constexpr IID IID_IQivConnection = {
    0xE24B303D, 0xA392, 0x4D4F, {0x92, 0x96, 0x50, 0x98, 0xED, 0xBC, 0x4F, 0x85}};
/// {9DED37CA-490D-4BDA-B36A-FAC7BBA8AEE9}: the type library QivBillSelect63, version 6.3.
inline constexpr GUID LIBID_QivBillSelect63 = {
    0x9DED37CA, 0x490D, 0x4BDA, {0xB3, 0x6A, 0xFA, 0xC7, 0xBB, 0xA8, 0xAE, 0xE9}};

/** @brief The ProgID of clsMain in the registry file. */
inline constexpr const char* kProgId_clsMain = "QivBillSelect63.clsMain";

/// The environment variable that names the registry file DllRegisterServer writes;
/// without it the file is GenericConfigLocation/QivBillSelect63/registry.ini (~/.config/QivBillSelect63/registry.ini).
inline constexpr const char* kRegistryEnvironmentVariable = "QIVBILLSELECT_REGISTRY";

// --- Exports of libQivBillSelect63.so (C linkage) --------------------------------------

extern "C" {

/**
 * @brief The class factory of CLSID_clsMain.
 * @param clsid The class: CLSID_clsMain.
 * @param riid The interface wanted of the factory: IID_IClassFactory (or IID_IUnknown).
 * @param object Receives the factory (one reference).
 * @return S_OK; CLASS_E_CLASSNOTAVAILABLE for any other class; E_NOINTERFACE, E_POINTER.
 */
__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
/**
 * @brief Whether the library may be unloaded.
 * @return S_OK when no object of the library lives and no server lock is held, else S_FALSE.
 */
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
/**
 * @brief Writes the class, interface and type-library entries to the registry file
 *        (see kRegistryEnvironmentVariable).
 * @return S_OK, or SELFREG_E_CLASS when the file cannot be written.
 */
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
/**
 * @brief Removes the entries DllRegisterServer wrote; other entries of the file stay.
 * @return S_OK, or SELFREG_E_CLASS when the file cannot be written.
 */
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();

/**
 * @brief Opens a connection of the library's database layer, to pass to Connect.
 * @param url sqlite:PATH, sqlite::memory: or odbc:CONNECTION-STRING, as
 *        qivbillselect::OpenConnection() takes it.
 * @param connection Receives the connection as an IQivConnection (also an IDispatch), one
 *        reference; null on failure.
 * @param description May be null; on failure it receives the reason, a BSTR for the caller
 *        to free that never shows a password.
 * @return S_OK; E_FAIL when the database cannot be opened; E_POINTER for a null connection.
 */
__attribute__((visibility("default"))) HRESULT QivCreateConnection(const OLECHAR* url, IDispatch** connection,
                                                                   BSTR* description);

/**
 * @brief A new BSTR copied from a NUL-terminated text.
 * @param text The text; null gives a null BSTR.
 * @return The BSTR, for the caller to free with SysFreeString; null when out of memory.
 */
__attribute__((visibility("default"))) BSTR SysAllocString(const OLECHAR* text);
/**
 * @brief A new BSTR of a given length.
 * @param text length characters to copy; null for a zero-filled string.
 * @param length The length in characters.
 * @return The BSTR, for the caller to free with SysFreeString; null when out of memory.
 */
__attribute__((visibility("default"))) BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
/**
 * @brief Frees a BSTR.
 * @param text The BSTR; null does nothing.
 */
__attribute__((visibility("default"))) void SysFreeString(BSTR text);
/**
 * @brief The length of a BSTR.
 * @param text The BSTR.
 * @return The length in characters; 0 for a null BSTR.
 */
__attribute__((visibility("default"))) UINT SysStringLen(BSTR text);
/**
 * @brief Makes a VARIANT VT_EMPTY without freeing anything.
 * @param value The VARIANT.
 */
__attribute__((visibility("default"))) void VariantInit(VARIANT* value);
/**
 * @brief Frees what the VARIANT owns (a BSTR, a reference) and leaves it VT_EMPTY.
 * @param value The VARIANT.
 * @return S_OK, or E_INVALIDARG for a null pointer.
 */
__attribute__((visibility("default"))) HRESULT VariantClear(VARIANT* value);

} // extern "C"

/**
 * @name Function types for dlsym
 * The types of the exports above, to cast what dlsym returns to.
 * @{
 */
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);             ///< DllGetClassObject.
using DllCanUnloadNowFunction = HRESULT (*)();                                       ///< DllCanUnloadNow.
using DllRegisterServerFunction = HRESULT (*)();                                     ///< DllRegisterServer.
using DllUnregisterServerFunction = HRESULT (*)();                                   ///< DllUnregisterServer.
using QivCreateConnectionFunction = HRESULT (*)(const OLECHAR*, IDispatch**, BSTR*); ///< QivCreateConnection.
using SysAllocStringFunction = BSTR (*)(const OLECHAR*);                             ///< SysAllocString.
using SysFreeStringFunction = void (*)(BSTR);                                        ///< SysFreeString.
using SysStringLenFunction = UINT (*)(BSTR);                                         ///< SysStringLen.
using VariantClearFunction = HRESULT (*)(VARIANT*);                                  ///< VariantClear.
/** @} */

} // namespace com
