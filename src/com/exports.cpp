// The exports of the library: the four entry points of an in-process COM server and
// QivCreateConnection. Each catches every failure: nothing is thrown through C.

#include "ado/connection.h"
#include "ado/dberror.h"
#include "com/bstr.h"
#include "com/classfactory.h"
#include "com/connectionobject.h"
#include "com/registryfile.h"
#include "com/serverlifetime.h"
#include "qivbillselect/comabi.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <new>

namespace com {

namespace {

// Formats a GUID as upper-case registry text: Data1 as 8 hex digits, Data2 and Data3 as 4 each,
// then the eight Data4 bytes as two digits each, in braces.
QString guidText(const GUID& guid)
{
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(guid.Data1, 8, 16, QLatin1Char('0'))
                       .arg(guid.Data2, 4, 16, QLatin1Char('0'))
                       .arg(guid.Data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        // Data4 is split after its second byte, as in {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(guid.Data4[i], 2, 16, QLatin1Char('0'));
    }
    return (text + QLatin1Char('}')).toUpper();
}

// The file this library was loaded from.
QString libraryPath()
{
    Dl_info info{};
    // dladdr on a function of this library names the file that holds it. On failure the path is
    // empty and registration stops.
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return {};
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath is empty when the file cannot be resolved, so the absolute path is used
    // instead.
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

const QString kTypeLibVersion = QStringLiteral("6.3");

QString progIdKey() { return QString::fromLatin1(kProgId_clsMain); }
QString classKey() { return QStringLiteral("CLSID\\") + guidText(CLSID_clsMain); }
QString interfaceKey() { return QStringLiteral("Interface\\") + guidText(IID_clsMainInterface); }
// Unlike the other keys, the type library key ends with its version.
QString typeLibKey() { return QStringLiteral("TypeLib\\") + guidText(LIBID_QivBillSelect63) + '\\' + kTypeLibVersion; }

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // clsMain is the only class this library serves.
    if (!(clsid == CLSID_clsMain))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The factory answers only IUnknown and IClassFactory.
    return ClassFactory::Instance().QueryInterface(riid, object);
}

// S_FALSE while live objects or server locks remain.
HRESULT DllCanUnloadNow() { return ServerLifetime::CanUnload() ? S_OK : S_FALSE; }

HRESULT DllRegisterServer()
{
    try {
        const QString path = libraryPath();
        const QString typeLib = guidText(LIBID_QivBillSelect63);
        RegistryFile registry(RegistryFile::DefaultPath());
        // With no library path or an unreadable registry file, no section is set.
        if (path.isEmpty() || !registry.Load())
            return SELFREG_E_CLASS;
        registry.SetSection(progIdKey(), {{"CLSID", guidText(CLSID_clsMain)}});
        registry.SetSection(classKey(), {{"Name", "clsMain"},
                                         {"ProgID", progIdKey()},
                                         {"InprocServer", path},
                                         {"ThreadingModel", "Apartment"},
                                         {"TypeLib", typeLib},
                                         {"Version", kTypeLibVersion}});
        registry.SetSection(interfaceKey(), {{"Name", "_clsMain"}, {"TypeLib", typeLib}, {"Version", kTypeLibVersion}});
        registry.SetSection(
            typeLibKey(), {{"Name", "QivBillSelect63"}, {"HelpString", "QivBillSelect63 for Norvik"}, {"Path", path}});
        return registry.Save() ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT DllUnregisterServer()
{
    try {
        RegistryFile registry(RegistryFile::DefaultPath());
        if (!registry.Load())
            return SELFREG_E_CLASS;
        // All four keys written by DllRegisterServer are removed.
        for (const QString& key : {progIdKey(), classKey(), interfaceKey(), typeLibKey()})
            registry.RemoveSection(key);
        return registry.Save() ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT QivCreateConnection(const OLECHAR* url, IDispatch** connection, BSTR* description)
{
    if (!connection)
        return E_POINTER;
    *connection = nullptr;
    if (description)
        *description = nullptr;
    QString reason;
    try {
        // A null url is opened as the empty string. OpenConnection reports a failure by throwing.
        ado::ConnectionPtr opened = ado::OpenConnection(url ? QString::fromUtf16(url) : QString());
        *connection = new ConnectionObject(std::move(opened));
        // The caller receives the one reference that the new object starts with.
        return S_OK;
    } catch (const ado::DbError& error) {
        reason = error.description;
    } catch (const std::bad_alloc&) {
        // Out of memory returns at once, without building a description.
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        reason = QStringLiteral("unknown failure");
    }
    // The description is optional. If it cannot be allocated, it stays null.
    if (description) {
        try {
            *description = ToBstr(reason);
        } catch (...) {
        }
    }
    // Every failure other than out of memory returns E_FAIL.
    return E_FAIL;
}

} // extern "C"

} // namespace com
