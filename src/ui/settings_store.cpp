/*
 * Reads and writes the communication settings and the port devices through QSettings, in the
 * user's native store. Each integer setting appears once in kStoredFields, with its key, member
 * pointer and count, so loading, saving and checking all walk the same table. Loading starts from
 * a default StoredComm and keeps only stored values that parse and are in range. StoreDialogChoice
 * loads, changes and saves, in that order.
 */
#include "ui/settings_store.h"

#include <QSettings>

namespace vantaro {

namespace {

struct StoredField {
    const char* key;
    int32_t CommSettings::*member;
    int32_t count;  // valid values are 0 to count - 1
};

// For example, ParityIndex accepts 0, 1 or 2; a stored 3 or a non-number leaves its default.
constexpr StoredField kStoredFields[] = {
    {"comm/BaudIndex", &CommSettings::BaudIndex, 6},
    {"comm/PortIndex", &CommSettings::PortIndex, kPortCount},
    {"comm/ParityIndex", &CommSettings::ParityIndex, 3},
    {"comm/ByteMode", &CommSettings::ByteMode, 3},
    {"comm/WorkMode", &CommSettings::WorkMode, 2},
    {"comm/EepromMode", &CommSettings::EepromMode, 2},
    {"comm/EchoMode", &CommSettings::EchoMode, 2},
    {"comm/FastReply", &CommSettings::FastReply, 2},
};

// Every call makes a new QSettings with the same scope and names, so loading and saving reach the
// same store.
QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vantaro", "vantaro");
}

QString PortKey(int port) {
    return QString("ports/%1").arg(PortName(port));
}

}  // namespace

StoredComm LoadStoredComm() {
    const QSettings store = UserSettings();
    StoredComm stored;
    for (const StoredField& field : kStoredFields) {
        bool number = false;
        const int value = store.value(field.key).toInt(&number);
        // Each field is checked on its own, so one bad value does not discard the others.
        if (number && value >= 0 && value < field.count) stored.settings.*field.member = value;
    }
    for (int port = 0; port < kPortCount; ++port) {
        // A blank or whitespace-only path leaves the port's default device.
        const QString path = store.value(PortKey(port)).toString().trimmed();
        if (!path.isEmpty()) stored.ports.Set(port, path.toStdString());
    }
    return stored;
}

void SaveStoredComm(const StoredComm& stored) {
    QSettings store = UserSettings();
    for (const StoredField& field : kStoredFields)
        store.setValue(field.key, stored.settings.*field.member);
    for (int port = 0; port < kPortCount; ++port)
        store.setValue(PortKey(port), QString::fromStdString(stored.ports.PathFor(port)));
}

void StoreDialogChoice(const CommSettings& chosen, const std::string& device, PortMap& ports) {
    // The stored ports are loaded first, so ports not chosen now keep what was stored rather than
    // this run's devices.
    StoredComm stored = LoadStoredComm();
    stored.settings = chosen;
    // The live map and the stored map change only when the device differs from the port's current
    // one.
    if (device != ports.PathFor(chosen.PortIndex)) {
        ports.Set(chosen.PortIndex, device);
        stored.ports.Set(chosen.PortIndex, device);
    }
    SaveStoredComm(stored);
}

}  // namespace vantaro
