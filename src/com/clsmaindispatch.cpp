/*
 * Exposes one clsMain to automation hosts along two paths: the vtable slots of _clsMain, and
 * Invoke, which checks a call's flags and arguments, converts its VARIANT argument and forwards to
 * the same clsMain members. GetIDsOfNames maps names to the dispatch ids in kMembers. In the
 * slots, failures become HRESULTs through guarded. Through Invoke, an escaped exception becomes
 * DISP_E_EXCEPTION, with its text in the caller's EXCEPINFO. The connect and showBillSelect
 * helpers serve both paths.
 */
#include "com/clsmaindispatch.h"

#include "ado/connection.h"
#include "ado/dberror.h"
#include "com/bstr.h"
#include "com/variants.h"
#include "entry/dispatch.h"

#include <QApplication>
#include <exception>
#include <new>
#include <stdexcept>

namespace com {

namespace {

// The Source reported for any failure that is not a DbError.
const QString kSource = QStringLiteral("QivBillSelect63.clsMain");

struct Member {
    const char* name;
    DISPID id;
};

// The members in slot order, with their dispatch ids.
constexpr Member kMembers[] = {
    {"Connect", DISPID_clsMain_Connect},
    {"BillType", DISPID_clsMain_BillType},
    {"ResultSQL", DISPID_clsMain_ResultSQL},
    {"InitSQL", DISPID_clsMain_InitSQL},
    {"KeyColumnLen", DISPID_clsMain_KeyColumnLen},
    {"ShowBillSelect", DISPID_clsMain_ShowBillSelect},
    {"BillID", DISPID_clsMain_BillID},
    {"ResultTable", DISPID_clsMain_ResultTable},
    {"SortDesc", DISPID_clsMain_SortDesc},
};
// The only named argument of any member; it takes position 0.
const QString kShowBillSelectArgument = QStringLiteral("parBillType");
constexpr DISPID kShowBillSelectArgumentId = 0;

DISPID findMember(const QString& name)
{
    // Names are matched without regard to case, as automation clients expect.
    for (const Member& member : kMembers)
        if (name.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0)
            return member.id;
    return DISPID_UNKNOWN;
}

// Runs a vtable slot: no exception may cross the interface.
template <typename Body>
HRESULT guarded(Body&& body) noexcept
{
    // The body's own HRESULT passes through unchanged. bad_alloc becomes E_OUTOFMEMORY and any
    // other exception becomes E_FAIL.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Fills the caller's EXCEPINFO with the failure in flight (call inside a catch block).
void describeCurrentException(EXCEPINFO* info)
{
    if (!info)
        return;
    *info = EXCEPINFO{};
    info->scode = E_FAIL;
    QString source = kSource;
    QString description;
    try {
        // Rethrowing the active exception lets the handlers below classify it. Outside a catch
        // block, this throw would call std::terminate.
        throw;
    } catch (const ado::DbError& error) {
        // A database error carries its own source, which replaces kSource.
        source = error.source;
        description = error.description;
    } catch (const std::exception& error) {
        description = QString::fromLocal8Bit(error.what());
    } catch (...) {
        description = QStringLiteral("unknown failure");
    }
    // If the second ToBstr fails, bstrSource stays set and only the description is missing.
    try {
        info->bstrSource = ToBstr(source);
        info->bstrDescription = ToBstr(description);
    } catch (...) {
        // Out of memory: the caller gets DISP_E_EXCEPTION without the texts.
    }
}

// The value of a property put: one argument, passed as the named argument
// DISPID_PROPERTYPUT (callers that name no argument are accepted too).
HRESULT putValue(WORD flags, WORD accepted, const DISPPARAMS& params, const VARIANT** value)
{
    // Connect also accepts DISPATCH_PROPERTYPUTREF, while the other properties pass only kPut.
    if (!(flags & accepted))
        return DISP_E_MEMBERNOTFOUND;
    // Example: the usual put has cArgs 1 and one named argument, DISPID_PROPERTYPUT. A call with
    // no named arguments also passes.
    if (params.cNamedArgs > 1 || (params.cNamedArgs == 1 && params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_PARAMNOTFOUND;
    if (params.cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    *value = &params.rgvarg[0];
    return S_OK;
}

HRESULT checkGet(WORD flags, const DISPPARAMS& params)
{
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    if (params.cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    return S_OK;
}

constexpr WORD kPut = DISPATCH_PROPERTYPUT;
// isPut only chooses the branch. A PUTREF on InitSQL, KeyColumnLen or SortDesc then fails in
// putValue with DISP_E_MEMBERNOTFOUND, because kPut excludes it.
constexpr bool isPut(WORD flags) { return flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF); }

// A conversion failure names the (only) argument.
HRESULT argumentResult(HRESULT hr, UINT* argumentError)
{
    // Every member takes at most one argument, so a bad value is always argument 0.
    if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW) && argumentError)
        *argumentError = 0;
    return hr;
}

} // namespace

namespace {

// A string property read into a new BSTR owned by the caller.
template <typename Read>
HRESULT stringOut(BSTR* value, Read read)
{
    if (!value)
        return E_POINTER;
    return guarded([&] {
        *value = ToBstr(read());
        return S_OK;
    });
}

} // namespace

// --- IDispatch ---------------------------------------------------------------------

HRESULT ClsMainDispatch::GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID, DISPID* ids)
{
    // IDispatch requires IID_NULL here.
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    return guarded([&] {
        HRESULT hr = S_OK;
        // The first name is the member, and the rest are its argument names.
        ids[0] = findMember(QString::fromUtf16(names[0]));
        if (ids[0] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
        // The remaining names are argument names; only ShowBillSelect has one.
        for (UINT i = 1; i < count; ++i) {
            // Example: {"ShowBillSelect", "parBillType"} gives {DISPID_clsMain_ShowBillSelect, 0}.
            // With an unknown member, every argument name is unknown as well.
            const bool known =
                ids[0] == DISPID_clsMain_ShowBillSelect
                && QString::fromUtf16(names[i]).compare(kShowBillSelectArgument, Qt::CaseInsensitive) == 0;
            ids[i] = known ? kShowBillSelectArgumentId : DISPID_UNKNOWN;
            if (!known)
                hr = DISP_E_UNKNOWNNAME;
        }
        // Unknown names still get DISPID_UNKNOWN while known ones are filled in, and the call
        // reports DISP_E_UNKNOWNNAME.
        return hr;
    });
}

HRESULT ClsMainDispatch::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* exception, UINT* argumentError)
{
    if (!(riid == IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    // A null params is treated as a call without arguments.
    const DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& arguments = params ? *params : none;
    // Counts without arrays are rejected before any argument is read.
    if ((arguments.cArgs && !arguments.rgvarg) || (arguments.cNamedArgs && !arguments.rgdispidNamedArgs))
        return E_INVALIDARG;
    // The result starts out empty, so puts and failures return no value.
    if (result)
        VariantInit(result);
    try {
        // Exceptions thrown by clsMain members such as BillType or ResultTable are caught here.
        return invoke(id, flags, arguments, result, exception, argumentError);
    } catch (...) {
        describeCurrentException(exception);
        return DISP_E_EXCEPTION;
    }
}

HRESULT ClsMainDispatch::invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
                                UINT* argumentError)
{
    const VARIANT* value = nullptr;
    HRESULT hr = S_OK;
    switch (id) {
    case DISPID_clsMain_Connect: {
        if (hr = putValue(flags, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, params, &value); FAILED(hr))
            return hr;
        IUnknown* connection = nullptr;
        if (hr = ArgumentToUnknown(*value, &connection); FAILED(hr))
            return argumentResult(hr, argumentError);
        // A DISP_E_TYPEMISMATCH from connect also marks argument 0.
        return argumentResult(connect(connection), argumentError);
    }
    case DISPID_clsMain_BillType: {
        if (hr = putValue(flags, kPut, params, &value); FAILED(hr))
            return hr;
        std::int32_t kind = 0;
        if (hr = ArgumentToInt32(*value, &kind); FAILED(hr))
            return argumentResult(hr, argumentError);
        m_main.BillType(gBillType(kind));
        return S_OK;
    }
    case DISPID_clsMain_InitSQL:
        if (isPut(flags)) {
            if (hr = putValue(flags, kPut, params, &value); FAILED(hr))
                return hr;
            BSTR text = nullptr;
            if (hr = ArgumentToBstr(*value, &text); FAILED(hr))
                return argumentResult(hr, argumentError);
            m_main.InitSQL(FromBstr(text));
            return S_OK;
        }
        // A get with a null result pointer succeeds without a value.
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetBstrResult(result, m_main.InitSQL());
        return hr;
    case DISPID_clsMain_KeyColumnLen:
        if (isPut(flags)) {
            if (hr = putValue(flags, kPut, params, &value); FAILED(hr))
                return hr;
            std::int16_t length = 0;
            if (hr = ArgumentToInt16(*value, &length); FAILED(hr))
                return argumentResult(hr, argumentError);
            m_main.KeyColumnLen(length);
            return S_OK;
        }
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetInt16Result(result, m_main.KeyColumnLen());
        return hr;
    case DISPID_clsMain_SortDesc:
        if (isPut(flags)) {
            if (hr = putValue(flags, kPut, params, &value); FAILED(hr))
                return hr;
            VARIANT_BOOL descending = VARIANT_FALSE;
            if (hr = ArgumentToBool(*value, &descending); FAILED(hr))
                return argumentResult(hr, argumentError);
            // Any nonzero VARIANT_BOOL counts as true.
            m_main.SortDesc(descending != VARIANT_FALSE);
            return S_OK;
        }
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetBoolResult(result, m_main.SortDesc());
        return hr;
    // These properties are read-only, so a put fails in checkGet with DISP_E_MEMBERNOTFOUND.
    case DISPID_clsMain_ResultSQL:
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetBstrResult(result, m_main.ResultSQL());
        return hr;
    case DISPID_clsMain_BillID:
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetBstrResult(result, m_main.BillID());
        return hr;
    case DISPID_clsMain_ResultTable:
        if (hr = checkGet(flags, params); SUCCEEDED(hr) && result)
            SetBstrResult(result, m_main.ResultTable().toString());
        return hr;
    case DISPID_clsMain_ShowBillSelect: {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        // parBillType may be passed by position or by name.
        if (params.cNamedArgs > 1
            || (params.cNamedArgs == 1 && params.rgdispidNamedArgs[0] != kShowBillSelectArgumentId))
            return DISP_E_PARAMNOTFOUND;
        if (params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        std::int32_t kind = 0;
        if (hr = ArgumentToInt32(params.rgvarg[0], &kind); FAILED(hr))
            return argumentResult(hr, argumentError);
        // showBillSelect fills the EXCEPINFO itself and returns DISP_E_EXCEPTION, so its failures
        // never reach Invoke's catch.
        return showBillSelect(kind, exception);
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// --- _clsMain ----------------------------------------------------------------------

HRESULT ClsMainDispatch::connect(IUnknown* connection)
{
    if (!connection) { // Set Connect = Nothing
        m_main.Connect(nullptr);
        return S_OK;
    }
    IQivConnection* source = nullptr;
    // Only objects that answer IID_IQivConnection are accepted. Any other object gives
    // DISP_E_TYPEMISMATCH.
    if (FAILED(connection->QueryInterface(IID_IQivConnection, reinterpret_cast<void**>(&source))) || !source)
        return DISP_E_TYPEMISMATCH;
    qivbillselect::Connection* native = nullptr;
    if (FAILED(source->GetNativeConnection(&native)) || !native) {
        // Drops the reference that QueryInterface added.
        source->Release();
        return DISP_E_TYPEMISMATCH;
    }
    // The library's one counted reference: it lives in the shared pointer and is
    // released when the connection is replaced or the library unloads.
    m_main.Connect(qivbillselect::ConnectionPtr(native, [source](qivbillselect::Connection*) { source->Release(); }));
    return S_OK;
}

HRESULT ClsMainDispatch::showBillSelect(std::int32_t kind, EXCEPINFO* exception)
{
    // Keep this object alive should the host release it from inside the modal dialog.
    AddRef();
    HRESULT hr = S_OK;
    try {
        // A kind with a dispatch entry needs the application instance to be a QApplication.
        // Otherwise the failure is described like any other exception. A kind without an entry
        // goes straight to clsMain.
        if (entry::FindDispatchEntry(kind) && !qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("ShowBillSelect needs a QApplication on the calling thread");
        m_main.ShowBillSelect(gBillType(kind));
    } catch (...) {
        describeCurrentException(exception);
        hr = DISP_E_EXCEPTION;
    }
    // This may delete the object if the host let go during the dialog, so nothing after it touches
    // members.
    Release();
    return hr;
}

HRESULT ClsMainDispatch::putref_Connect(IDispatch* connection)
{
    // connect can throw, for example while building the shared pointer, so the call is guarded.
    return guarded([&] { return connect(connection); });
}

HRESULT ClsMainDispatch::put_BillType(std::int32_t kind)
{
    m_main.BillType(gBillType(kind));
    return S_OK;
}

HRESULT ClsMainDispatch::get_ResultSQL(BSTR* value)
{
    return stringOut(value, [this] { return m_main.ResultSQL(); });
}

HRESULT ClsMainDispatch::get_InitSQL(BSTR* value)
{
    return stringOut(value, [this] { return m_main.InitSQL(); });
}

HRESULT ClsMainDispatch::put_InitSQL(BSTR value)
{
    return guarded([&] {
        m_main.InitSQL(FromBstr(value));
        return S_OK;
    });
}

HRESULT ClsMainDispatch::get_KeyColumnLen(std::int16_t* value)
{
    if (!value)
        return E_POINTER;
    *value = m_main.KeyColumnLen();
    return S_OK;
}

HRESULT ClsMainDispatch::put_KeyColumnLen(std::int16_t value)
{
    m_main.KeyColumnLen(value);
    return S_OK;
}

HRESULT ClsMainDispatch::ShowBillSelect(std::int32_t parBillType)
{
    // Without an EXCEPINFO to describe it, a failure is plain E_FAIL here.
    const HRESULT hr = showBillSelect(parBillType, nullptr);
    return hr == DISP_E_EXCEPTION ? E_FAIL : hr;
}

HRESULT ClsMainDispatch::get_BillID(BSTR* value)
{
    return stringOut(value, [this] { return m_main.BillID(); });
}

HRESULT ClsMainDispatch::get_ResultTable(VARIANT* value)
{
    if (!value)
        return E_POINTER;
    // The value starts out empty, so a failure returns no value.
    VariantInit(value);
    return guarded([&] {
        SetBstrResult(value, m_main.ResultTable().toString());
        return S_OK;
    });
}

HRESULT ClsMainDispatch::get_SortDesc(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = m_main.SortDesc() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ClsMainDispatch::put_SortDesc(VARIANT_BOOL value)
{
    m_main.SortDesc(value != VARIANT_FALSE);
    return S_OK;
}

} // namespace com
