#pragma once

#include "qivbillselect/comabi.h"

namespace com {

/// The class factory of clsMain: one static instance, handed out by
/// DllGetClassObject. Its own references do not keep the library in use (a host that
/// wants to keep the factory across DllCanUnloadNow calls LockServer(TRUE)).
class ClassFactory final : public IClassFactory {
public:
    static ClassFactory& Instance();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    /// Makes a new clsMain object (which runs Class_Initialize) and returns the
    /// interface asked for: IUnknown, IDispatch or _clsMain. No aggregation.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ClassFactory() = default;
};

} // namespace com
