#include "com/connectionobject.h"

#include "com/serverlifetime.h"

namespace com {

ConnectionObject::ConnectionObject(ado::ConnectionPtr connection)
    : m_connection(std::move(connection))
{
    ServerLifetime::ObjectCreated();
}

ConnectionObject::~ConnectionObject() { ServerLifetime::ObjectDestroyed(); }

HRESULT ConnectionObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQivConnection) {
        *object = static_cast<IQivConnection*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionObject::AddRef() { return ++m_references; }

ULONG ConnectionObject::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ConnectionObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ConnectionObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT ConnectionObject::GetIDsOfNames(REFIID, OLECHAR**, UINT count, LCID, DISPID* ids)
{
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ConnectionObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ConnectionObject::GetNativeConnection(ado::Connection** connection)
{
    if (!connection)
        return E_POINTER;
    *connection = m_connection.get();
    return S_OK;
}

} // namespace com
