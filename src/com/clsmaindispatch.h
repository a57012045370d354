#pragma once

#include "com/comobject.h"
#include "qivbillselect/clsmain.h"

namespace com {

/// The COM object of clsMain: the dual interface _clsMain over one C++ clsMain. Made
/// by the class factory (so each object runs Class_Initialize); deletes itself on the
/// last Release. No C++ exception leaves any of its slots.
class ClsMainDispatch final : public ComObject<ClsMainDispatch, _clsMain> {
public:
    ClsMainDispatch() = default;
    static const IID& OwnInterface() { return IID_clsMainInterface; }

    // IDispatch
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    // _clsMain
    HRESULT putref_Connect(IDispatch* connection) override;
    HRESULT put_BillType(std::int32_t kind) override;
    HRESULT get_ResultSQL(BSTR* value) override;
    HRESULT get_InitSQL(BSTR* value) override;
    HRESULT put_InitSQL(BSTR value) override;
    HRESULT get_KeyColumnLen(std::int16_t* value) override;
    HRESULT put_KeyColumnLen(std::int16_t value) override;
    HRESULT ShowBillSelect(std::int32_t parBillType) override;
    HRESULT get_BillID(BSTR* value) override;
    HRESULT get_ResultTable(VARIANT* value) override;
    HRESULT get_SortDesc(VARIANT_BOOL* value) override;
    HRESULT put_SortDesc(VARIANT_BOOL value) override;

private:
    friend class ComObject<ClsMainDispatch, _clsMain>;
    ~ClsMainDispatch() = default;

    HRESULT connect(IUnknown* connection);
    HRESULT showBillSelect(std::int32_t kind, EXCEPINFO* exception);
    HRESULT invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argumentError);

    clsMain m_main;
};

} // namespace com
