#pragma once

#include "ado/connection.h"
#include "com/comobject.h"

namespace com {

/// A connection of the database layer wrapped as a COM object, made by
/// QivCreateConnection for hosts that pass it to clsMain's Connect. It offers no
/// automation members of its own (its IDispatch knows no names). Counts as a
/// live object of the library while it exists.
class ConnectionObject final : public ComObject<ConnectionObject, IQivConnection> {
public:
    explicit ConnectionObject(ado::ConnectionPtr connection);
    static const IID& OwnInterface() { return IID_IQivConnection; }

    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    HRESULT GetNativeConnection(qivbillselect::Connection** connection) override;

private:
    friend class ComObject<ConnectionObject, IQivConnection>;
    ~ConnectionObject() = default;

    ado::ConnectionPtr m_connection;
};

} // namespace com
