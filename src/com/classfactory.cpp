/*
 * Serves clsMain objects through one function-local static factory. CreateInstance builds each
 * object and hands it out through the object's own QueryInterface, and LockServer forwards to the
 * shared ServerLifetime count.
 */
#include "com/classfactory.h"

#include "com/clsmaindispatch.h"
#include "com/serverlifetime.h"

#include <new>

namespace com {

ClassFactory& ClassFactory::Instance()
{
    static ClassFactory factory;
    return factory;
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // No AddRef is needed because the factory's counts are fixed.
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* instance = new (std::nothrow) ClsMainDispatch;
    if (!instance)
        return E_OUTOFMEMORY;
    const HRESULT hr = instance->QueryInterface(riid, object);
    // The object starts with one reference. A successful query raises the count to two, so after
    // this Release the caller holds the only one.
    instance->Release(); // the reference of new; a failed query deletes the object
    return hr;
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        ServerLifetime::Lock();
    else
        ServerLifetime::Unlock();
    return S_OK;
}

} // namespace com
