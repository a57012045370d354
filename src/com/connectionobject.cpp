/*
 * Wraps a database connection for COM hosts. Its IDispatch reports every name unknown and every
 * call missing. GetNativeConnection lends the raw pointer, which the object's shared pointer keeps
 * alive for as long as the object lives.
 */
#include "com/connectionobject.h"

namespace com {

ConnectionObject::ConnectionObject(ado::ConnectionPtr connection) : m_connection(std::move(connection)) {}

HRESULT ConnectionObject::GetIDsOfNames(REFIID, OLECHAR**, UINT count, LCID, DISPID* ids)
{
    // Every id is set to DISPID_UNKNOWN, so callers never read unset ids.
    for (UINT i = 0; ids && i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ConnectionObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ConnectionObject::GetNativeConnection(qivbillselect::Connection** connection)
{
    if (!connection)
        return E_POINTER;
    *connection = m_connection.get();
    return S_OK;
}

} // namespace com
