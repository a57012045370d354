/*
 * Reads COM Invoke arguments as plain C++ values and builds result VARIANTs, and supplies the
 * C-linkage VariantInit and VariantClear. Each ArgumentTo function first passes its argument
 * through plain(), which removes one VT_BYREF into a shallow copy, then switches on the resulting
 * type. Pointers and BSTRs in that copy are handed out as they are, not AddRef'd or duplicated.
 * The Set*Result functions overwrite the result whole with VariantInit before filling it.
 * VariantClear releases what a result owns and resets it.
 */
#include "com/variants.h"

#include "com/bstr.h"

#include <limits>

namespace com {

namespace {

// The argument with one level of VT_BYREF taken off (a referenced VARIANT is
// followed). The copy borrows everything it points to.
VARIANT plain(const VARIANT& argument)
{
    // Without VT_BYREF the copy shares the same BSTR or interface pointer.
    if (!(argument.vt & VT_BYREF))
        return argument;
    VARIANT value{};
    value.vt = VARTYPE(argument.vt & ~VT_BYREF);
    // A null reference becomes VT_EMPTY, so callers report a type mismatch instead of
    // dereferencing it.
    if (!argument.byref) {
        value.vt = VT_EMPTY;
        return value;
    }
    switch (value.vt) {
    case VT_I2:
        value.iVal = *argument.piVal;
        break;
    case VT_I4:
        value.lVal = *argument.plVal;
        break;
    case VT_BOOL:
        value.boolVal = *argument.pboolVal;
        break;
    case VT_BSTR:
        value.bstrVal = *argument.pbstrVal;
        break;
    case VT_DISPATCH:
        value.pdispVal = *argument.ppdispVal;
        break;
    case VT_UNKNOWN:
        value.punkVal = *argument.ppunkVal;
        break;
    case VT_VARIANT:
        // Recursion unwraps nested references: VT_BYREF|VT_VARIANT pointing at VT_BYREF|VT_I4
        // yields VT_I4.
        return plain(*argument.pvarVal);
    default:
        value.vt = VT_EMPTY;
        break; // a reference to a type no member takes
    }
    return value;
}

} // namespace

HRESULT ArgumentToInt32(const VARIANT& argument, std::int32_t* value)
{
    const VARIANT v = plain(argument);
    switch (v.vt) {
    case VT_I2:
        *value = v.iVal;
        return S_OK;
    case VT_I4:
        *value = v.lVal;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ArgumentToInt16(const VARIANT& argument, std::int16_t* value)
{
    std::int32_t wide = 0;
    if (const HRESULT hr = ArgumentToInt32(argument, &wide); FAILED(hr))
        return hr;
    // For example, 40000 returns DISP_E_OVERFLOW and leaves *value unchanged.
    if (wide < std::numeric_limits<std::int16_t>::min() || wide > std::numeric_limits<std::int16_t>::max())
        return DISP_E_OVERFLOW;
    *value = std::int16_t(wide);
    return S_OK;
}

HRESULT ArgumentToBool(const VARIANT& argument, VARIANT_BOOL* value)
{
    const VARIANT v = plain(argument);
    if (v.vt == VT_BOOL) {
        *value = v.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    std::int32_t number = 0;
    // v is already unwrapped, so plain() returns it unchanged here.
    if (const HRESULT hr = ArgumentToInt32(v, &number); FAILED(hr))
        return hr;
    *value = number ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ArgumentToBstr(const VARIANT& argument, BSTR* value)
{
    const VARIANT v = plain(argument);
    if (v.vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    *value = v.bstrVal;
    return S_OK;
}

HRESULT ArgumentToUnknown(const VARIANT& argument, IUnknown** value)
{
    const VARIANT v = plain(argument);
    switch (v.vt) {
    case VT_DISPATCH:
        *value = v.pdispVal;
        return S_OK;
    case VT_UNKNOWN:
        *value = v.punkVal;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

void SetBstrResult(VARIANT* result, const QString& text)
{
    VariantInit(result);
    // The result owns the BSTR from ToBstr; VariantClear frees it.
    result->bstrVal = ToBstr(text);
    result->vt = VT_BSTR;
}

void SetInt16Result(VARIANT* result, std::int16_t value)
{
    VariantInit(result);
    result->vt = VT_I2;
    result->iVal = value;
}

void SetBoolResult(VARIANT* result, bool value)
{
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

extern "C" {

void VariantInit(VARIANT* value)
{
    *value = VARIANT{};
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
    // A null VARIANT pointer gives E_POINTER.
    if (!value)
        return E_POINTER;
    switch (value->vt) {
    case VT_BSTR:
        SysFreeString(value->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // VT_DISPATCH is released through punkVal because the two pointers share the union's
        // storage; a null pointer is skipped.
        if (value->punkVal)
            value->punkVal->Release();
        break;
    default:
        break; // numbers and references own nothing
    }
    VariantInit(value);
    return S_OK;
}

} // extern "C"

} // namespace com
