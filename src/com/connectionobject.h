#pragma once

#include "ado/connection.h"
#include "qivbillselect/comabi.h"

#include <atomic>

namespace com {

/// A connection of the database layer wrapped as a COM object, made by
/// QivCreateConnection for hosts that pass it to clsMain's Connect. It offers no
/// automation members of its own (its IDispatch knows no names). Counts as a
/// live object of the library while it exists.
class ConnectionObject final : public IQivConnection {
public:
    explicit ConnectionObject(ado::ConnectionPtr connection);
    ConnectionObject(const ConnectionObject&) = delete;
    ConnectionObject& operator=(const ConnectionObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    HRESULT GetNativeConnection(ado::Connection** connection) override;

private:
    ~ConnectionObject();

    std::atomic<ULONG> m_references{1};
    ado::ConnectionPtr m_connection;
};

} // namespace com
