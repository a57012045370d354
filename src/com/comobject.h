#pragma once

#include "com/serverlifetime.h"
#include "qivbillselect/comabi.h"

#include <atomic>

namespace com {

/// What every automation object of the library does alike: reference counting (the
/// object deletes itself on the last Release), QueryInterface for IUnknown, IDispatch and
/// its own interface (Derived::OwnInterface()), no type information, and being counted as
/// a live object for DllCanUnloadNow. Derived implements the rest of its interface.
template <typename Derived, typename Interface>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Derived::OwnInterface()) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }

    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return DISP_E_BADINDEX;
    }

protected:
    ComObject() { ServerLifetime::ObjectCreated(); }
    ~ComObject() { ServerLifetime::ObjectDestroyed(); }

private:
    std::atomic<ULONG> m_references{1};
};

} // namespace com
