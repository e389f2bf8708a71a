/*
 * Runs the device simulator as a separate process and checks from outside how its devices announce
 * themselves, answer commands and misbehave on request. A test starts a SimulatorProcess with
 * command-line arguments and waits for the expected number of ready lines. It then probes
 * addresses for announcements, or connects a DeviceClient to one device and exchanges frames with
 * it. Sealed commands depend on order: the handshake comes first, because it gives the client the
 * device's key and the device the configurator's. Each test builds its own process and clients, so
 * nothing carries over except in the restart test, which shares a state directory between two runs
 * on purpose.
 */
#include "support/device_client.h"
#include "support/simulator_process.h"

#include "core/model/secret_hash.h"
#include "core/wire/handshake_identity.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the smallest configuration the tests send. An empty password leaves the
// ConfigurationPassword element out altogether, which gives an unprotected device. Otherwise the
// element holds the hash, never the password itself, while requests carry the plain text.
QByteArray documentWithPassword(const QString &password)
{
    QByteArray document = "<HalvionData>\n   <Device Type=\"Evac\" Ip=\"127.0.20.4\"/>\n";
    if (!password.isEmpty())
        document += "   <ConfigurationPassword Value=\"" + hashSecret(password).toLatin1()
                + "\"/>\n";
    return document + "</HalvionData>\n";
}

// Takes the list by value, so the option is appended to a copy and the caller's arguments stay as
// they were. Tests that leave this out run the simulator at its ordinary pace.
QStringList fast(QStringList arguments)
{
    return arguments << u"--fast"_s;
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs a slot with its table by
// name: commandLineErrors_data() feeds commandLineErrors(), and faults_data() feeds faults().
// Renaming one of a pair without the other cuts the test off from its rows.
class TestDeviceSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLineErrors_data();
    void commandLineErrors();
    void announcementForms();
    void keyExchangeAndCommands();
    void passwordProtectsTheDevice();
    void rebootForgetsTheConfiguratorKey();
    void updateReportsItsStages();
    void voices();
    void legacyDevice();
    void faults_data();
    void faults();
    void malformedInputKeepsItServing();
    void stateSurvivesRestart();
    void fleetOfTwoHundred();
};

void TestDeviceSimulator::commandLineErrors_data()
{
    // The columns fix the order and types of what each row streams in: first a QStringList, then a
    // QString. The message is only a fragment of the expected error text.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << u"Unknown option"_s;
    QTest::newRow("unknown kind") << QStringList{u"--device"_s, u"Toaster@127.0.20.1"_s}
                                  << u"Unknown device kind \"Toaster\""_s;
    // The last part, 300, is above the 255 that fits in one octet, so the text has the shape of an
    // address without being one.
    QTest::newRow("not an address")
            << QStringList{u"--device"_s, u"Evac@127.0.20.300"_s} << u"is not an IPv4 address"_s;
    QTest::newRow("bad version") << QStringList{u"--device"_s, u"Evac@127.0.20.1:x"_s}
                                 << u"is not a version"_s;
    // The kinds differ on purpose: an address may be used once in the whole fleet, not once per
    // kind.
    QTest::newRow("same address twice")
            << QStringList{u"--device"_s, u"Evac@127.0.20.1"_s, u"--device"_s, u"Hub@127.0.20.1"_s}
            << u"share the address"_s;
    QTest::newRow("address not on this machine")
            << QStringList{u"--device"_s, u"Evac@192.0.2.1"_s} << u"cannot receive probes"_s;
    QTest::newRow("unknown fault")
            << QStringList{u"--device"_s, u"Evac@127.0.20.1"_s, u"--fault"_s, u"127.0.20.1:melt"_s}
            << u"Unknown fault \"melt\""_s;
    QTest::newRow("no devices") << QStringList{} << u"no devices"_s;
}

void TestDeviceSimulator::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SimulatorProcess simulator;
    // Waiting for one ready line must fail. Success would mean that the simulator accepted the bad
    // arguments and started serving.
    QVERIFY(!simulator.start(arguments, 1, 20000));
    // waitForFinished() also returns false for a process that has already ended, so calling it
    // without this check would fail the test when the simulator exits quickly.
    if (simulator.process().state() != QProcess::NotRunning)
        QVERIFY(simulator.process().waitForFinished(10000));
    QVERIFY(simulator.process().exitCode() != 0);
    // Part of the text may already have been collected in output during start(), and the rest may
    // still be waiting on standard error. Joining the two finds the message wherever it ended up.
    const QString errors
            = simulator.output + QString::fromUtf8(simulator.process().readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
}

void TestDeviceSimulator::announcementForms()
{
    SimulatorProcess simulator;
    // A device is given as kind@address with an optional :version. The four forms cover no
    // version, a version with a minor part (70.3), a bare major one (55) and the Helm. No --fast
    // here.
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.20.1"_s, u"--device"_s,
                              u"Booster@127.0.20.2:70.3"_s, u"--device"_s, u"Hub@127.0.20.3:55"_s,
                              u"--device"_s, u"Helm@127.0.20.9:70"_s},
                             4),
             qPrintable(simulator.output));
    // Ready lines come in the order of the arguments, and each ends with the command port. Helm is
    // the one that differs, with 6009 instead of 6000.
    QCOMPARE(simulator.readyLines,
             (QStringList{u"ready Evac 127.0.20.1 6000"_s, u"ready Booster 127.0.20.2 6000"_s,
                          u"ready Hub 127.0.20.3 6000"_s, u"ready Helm 127.0.20.9 6009"_s}));
    // The Helm is left out of the probing, which is why three announcements are awaited from four
    // devices.
    for (const QString &address : {u"127.0.20.1"_s, u"127.0.20.2"_s, u"127.0.20.3"_s})
        simulator.probe(address);
    QVERIFY(simulator.waitForAnnouncements(3));

    QCOMPARE(simulator.received.size(), 3);
    // Announcements may arrive in any order, so sizes are looked up by sender and not by position.
    QMap<QString, qsizetype> sizes;
    for (const auto &[sender, bytes] : simulator.received)
        sizes.insert(Announcement::senderText(sender), bytes.size());
    // The two lengths pin down two layouts: 100 bytes for the Booster at 70.3 and 36 for the Hub
    // at 55. The short one has no public key, as the last check of this test shows.
    QCOMPARE(sizes.value(u"127.0.20.2"_s), 100);
    QCOMPARE(sizes.value(u"127.0.20.3"_s), 36);

    const auto evac = simulator.announcementFrom(u"127.0.20.1"_s);
    QVERIFY(evac);
    QCOMPARE(evac->kind, Enums::DeviceType::Evac);
    // The Evac was started without a version, so 85 is the simulator's default.
    QCOMPARE(evac->versionText(), u"85"_s);
    QCOMPARE(evac->mac, u"02:00:7f:00:14:01"_s);
    QVERIFY(Crypto::isValidPublicKey(evac->publicKey));
    // No configuration has been sent yet, and an empty hash is how a device says so.
    QVERIFY(evac->configHash.isEmpty());

    const auto booster = simulator.announcementFrom(u"127.0.20.2"_s);
    QCOMPARE(booster->versionText(), u"70.3"_s);
    QCOMPARE(booster->kind, Enums::DeviceType::Booster);
    QCOMPARE(booster->name, u"Booster 127.0.20.2"_s);
    const auto hub = simulator.announcementFrom(u"127.0.20.3"_s);
    QCOMPARE(hub->kind, Enums::DeviceType::Hub);
    QCOMPARE(hub->versionText(), u"55"_s);
    QVERIFY(hub->publicKey.isEmpty());
}

void TestDeviceSimulator::keyExchangeAndCommands()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Evac@127.0.20.4"_s}), 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.4"_s));

    // The handshake must come before any sendSealed(): it fills client.deviceKey, which the
    // requests are sealed with, and hands the device the key it seals its replies with.
    const auto handshake = client.handshake();
    QVERIFY(handshake);
    QCOMPARE(handshake->type, u"RsaHandShake"_s);
    QVERIFY(handshake->isSuccess());
    QVERIFY(handshake->hasFamilyIdentifiers());
    QVERIFY(Crypto::isValidPublicKey(client.deviceKey));

    // Several sealed requests on one connection, each answered sealed.
    const QByteArray document = documentWithPassword({});
    client.sendSealed(Command::configRequest({}, {}, document, "attachment"));
    const auto config = client.readReply();
    QVERIFY(config && config->isSuccess());
    QVERIFY(client.lastReplyWasSealed);
    // The hash is the hex MD5 of the exact bytes sent, so a device that reformatted the XML before
    // hashing would fail here.
    QCOMPARE(config->configHash,
             QString::fromLatin1(
                     QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex()));

    client.sendSealed(Command::getConfigRequest({}));
    const auto stored = client.readReply();
    QVERIFY(stored && stored->isSuccess());
    // The stored document comes back byte for byte as the first extra of the reply.
    QCOMPARE(stored->firstExtra(), document);

    client.sendSealed(Command::setupNetworkRequest({}, Command::NetworkSetup::dhcp()));
    QVERIFY(client.readReply()->isSuccess());

    // This command is answered twice, once when the measurement starts and once when it ends. Both
    // replies have to be read here, or the second would be taken for the answer to the next
    // request.
    client.sendSealed(Command::measureLinksRequest({}, 3));
    const auto started = client.readReply();
    const auto finished = client.readReply();
    QVERIFY(started && finished);
    QCOMPARE(started->type, u"MeasureLinks"_s);
    QVERIFY(started->isSuccess() && finished->isSuccess());

    // The root element is not HalvionData, so the document is refused. The refusal must leave the
    // earlier configuration in place, which the announcement below confirms by still carrying the
    // first hash.
    client.sendSealed(Command::configRequest({}, {}, "<NotHalvion/>"));
    const auto refused = client.readReply();
    QVERIFY(refused && !refused->isSuccess());
    // Replies have two fields with nearly the same name. Reasons for refusing a known command are
    // read from descritpion, while replies of type Unknown, such as "No RSA PubKey", are read from
    // description. The two can't be swapped.
    QCOMPARE(refused->descritpion, u"Received config is not valid"_s);

    // The next announcement carries the hash of the configuration it holds.
    simulator.probe(u"127.0.20.4"_s);
    QVERIFY(simulator.waitForAnnouncements(1));
    QCOMPARE(simulator.announcementFrom(u"127.0.20.4"_s)->configHash, config->configHash);

    client.sendSealed(Command::removeConfigRequest({}));
    QVERIFY(client.readReply()->isSuccess());
    client.sendSealed(Command::getConfigRequest({}));
    QCOMPARE(client.readReply()->descritpion, u"No configuration stored"_s);
}

void TestDeviceSimulator::passwordProtectsTheDevice()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Outpost@127.0.20.5"_s}), 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.5"_s));
    QVERIFY(client.handshake());
    // The device has no password until this document is stored. From then on, requests must carry
    // the plain password that matches the hash inside it.
    client.sendSealed(Command::configRequest({}, u"s3cret"_s, documentWithPassword(u"s3cret"_s)));
    QVERIFY(client.readReply()->isSuccess());

    // One attempt has no password and the other differs only in the case of its first letter, so
    // the comparison must be case-sensitive. The refused reboot must not take place either: a real
    // one would drop the configurator's key, and the second pass would then get "No RSA PubKey".
    for (const QString &wrong : {QString(), u"S3cret"_s}) {
        client.sendSealed(Command::rebootRequest(wrong));
        const auto reply = client.readReply();
        QVERIFY(reply && !reply->isSuccess());
        QCOMPARE(reply->descritpion, u"Wrong configuration password"_s);
    }
    // The handshake needs no password: the reply handler's handshakes carry none.
    QVERIFY(client.handshake()->hasFamilyIdentifiers());
    client.sendSealed(Command::getConfigRequest(u"s3cret"_s));
    QVERIFY(client.readReply()->isSuccess());
}

void TestDeviceSimulator::rebootForgetsTheConfiguratorKey()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Desk@127.0.20.6"_s}), 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.6"_s));

    // Before any handshake a sealed request is answered plainly with "No RSA PubKey".
    client.deviceKey
            = testKeys(1).publicKeyDer; // sealed for some key: the device has none of ours yet
    client.sendSealed(Command::rebootRequest({}));
    auto reply = client.readReply();
    QVERIFY(reply);
    // The device has no configurator key to seal with yet, so this reply can only be plain.
    QVERIFY(!client.lastReplyWasSealed);
    QCOMPARE(reply->type, u"Unknown"_s);
    QVERIFY(!reply->isSuccess());
    QCOMPARE(reply->description, u"No RSA PubKey"_s);

    QVERIFY(client.handshake());
    client.sendSealed(Command::rebootRequest({}));
    QVERIFY(client.readReply()->isSuccess());
    // The client still holds the device's key and seals as before, on the same connection. It is
    // the device that lost the configurator's key in the reboot, so only a new handshake would
    // help.
    client.sendSealed(Command::getConfigRequest({}));
    QCOMPARE(client.readReply()->description, u"No RSA PubKey"_s);
}

void TestDeviceSimulator::updateReportsItsStages()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Booster@127.0.20.7"_s}), 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.7"_s));
    QVERIFY(client.handshake());
    client.sendSealed(Command::updateRequest({}, QByteArray(100000, 'a')));
    // The position in this list is the expected stage number: "Decrypting..." is stage 0 and
    // "Starting update..." is stage 3. Changing the order changes both checks in the loop.
    const QStringList texts{u"Decrypting..."_s, u"Saving archive..."_s, u"Unzipping..."_s,
                            u"Starting update..."_s};
    for (int stage = 0; stage < texts.size(); ++stage) {
        const auto report = client.readReply();
        QVERIFY(report);
        QCOMPARE(report->type, u"Report"_s);
        QCOMPARE(report->stage, stage);
        QCOMPARE(report->descritpion, texts.at(stage));
    }
    // The four reports are progress only. The command is finished by a fifth reply that bears its
    // own type, and a client that stopped at the last report would leave it unread.
    const auto done = client.readReply();
    QCOMPARE(done->type, u"UpdateDevice"_s);
    QVERIFY(done->isSuccess());
}

void TestDeviceSimulator::voices()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Evac@127.0.20.8"_s}), 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.8"_s));
    QVERIFY(client.handshake());

    // Each size must equal the length of the blob at the same position in the request below:
    // "model" has 5 bytes and "{}" has 2.
    const QJsonArray files{
            QJsonObject{{u"name"_s, u"/ru/ru_RU/denis/medium/ru_RU-denis-medium.onnx"_s},
                        {u"size"_s, 5}},
            QJsonObject{{u"name"_s, u"/ru/ru_RU/denis/medium/ru_RU-denis-medium.onnx.json"_s},
                        {u"size"_s, 2}}};
    client.sendSealed(Command::addVoiceRequest({}, files, Wire::encodeByteArrays({"model", "{}"})));
    const auto added = client.readReply();
    QVERIFY(added && added->isSuccess());
    const QJsonArray voices = added->map.value(u"data"_s).toArray();
    // The model and its .json file together make one voice, not two. Its code and quality match
    // parts of the path: ru_RU and medium.
    QCOMPARE(voices.size(), 1);
    const QJsonObject voice = voices.at(0).toObject();
    QCOMPARE(voice.value(u"code"_s).toString(), u"ru_RU"_s);
    QCOMPARE(voice.value(u"quality"_s).toString(), u"medium"_s);
    QCOMPARE(voice.value(u"files"_s)
                     .toObject()
                     .value(u"voiceModel"_s)
                     .toObject()
                     .value(u"size_bytes"_s)
                     .toInt(),
             5);
    // The digest of what arrived, so that a test sees every byte got there.
    QCOMPARE(voice.value(u"files"_s)
                     .toObject()
                     .value(u"voiceModel"_s)
                     .toObject()
                     .value(u"md5_digest"_s)
                     .toString(),
             QString::fromLatin1(
                     QCryptographicHash::hash("model", QCryptographicHash::Md5).toHex()));

    // A blob that does not match its list is refused and changes nothing.
    client.sendSealed(Command::addVoiceRequest({}, files, Wire::encodeByteArrays({"model"})));
    const auto short1 = client.readReply();
    QVERIFY(short1 && !short1->isSuccess());
    QCOMPARE(short1->descritpion, u"Wrong parameters"_s);
    // This time the number of blobs is right but the first is one byte short: "mode" has 4 bytes
    // where the list says 5. The request before it failed on the count, with one blob for two
    // files.
    client.sendSealed(Command::addVoiceRequest({}, files, Wire::encodeByteArrays({"mode", "{}"})));
    QCOMPARE(client.readReply()->descritpion, u"Wrong parameters"_s);

    // Comparing the whole list with the one returned by the first upload shows that neither
    // refused request left anything behind.
    client.sendSealed(Command::getVoicesRequest({}));
    QCOMPARE(client.readReply()->map.value(u"data"_s).toArray(), voices);
    // A voice is deleted by its folder, without a file name, and the reply carries the voices that
    // remain, here none.
    client.sendSealed(Command::deleteVoiceRequest({}, u"/ru/ru_RU/denis/medium"_s));
    const auto removed = client.readReply();
    QCOMPARE(removed->type, u"DelSpeechGenVoice"_s);
    QVERIFY(removed->map.value(u"data"_s).toArray().isEmpty());
}

void TestDeviceSimulator::legacyDevice()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start({u"--device"_s, u"Callpoint@127.0.20.10:70"_s}, 1),
             qPrintable(simulator.output));
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.20.10"_s));
    // An old device takes the update without a handshake or sealing and answers with eight raw
    // bytes that hold a status. Comparing with an optional makes an answer without a status fail
    // too, not only one other than 0.
    client.send(Command::legacyUpdateRequest(QByteArray(5000, 'z')));
    QCOMPARE(Command::legacyReplyStatus(client.readRaw(8, 5000)), std::optional<qint32>(0));

    // The current protocol's commands get no answer from an old device.
    DeviceClient current;
    QVERIFY(current.connectTo(u"127.0.20.10"_s));
    current.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
    // The absence of an answer can only be shown by waiting, so this costs the full 700 ms
    // whenever the test passes.
    QVERIFY(!current.readReply(700));
}

void TestDeviceSimulator::faults_data()
{
    // The fault is what follows the address in --fault, and the behaviour picks the branch in
    // faults() that checks it. Several faults may share a behaviour, as both trickle rows do. A
    // new behaviour needs a branch of its own, or it falls through to the last checks of faults().
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("behaviour");
    QTest::newRow("silent") << u"silent"_s << u"no reply"_s;
    QTest::newRow("wrong identifiers") << u"wrongIdentifiers"_s << u"bad handshake"_s;
    QTest::newRow("forgets the key") << u"forgetKey"_s << u"second request unknown"_s;
    QTest::newRow("garbage") << u"garbage"_s << u"not a map"_s;
    // The part before the slash names the command to refuse, and the part after it is the reason
    // the reply must give.
    QTest::newRow("refuses reboot") << u"refuse=Reboot/Removing failed"_s << u"refused"_s;
    QTest::newRow("slow") << u"delay=800"_s << u"late"_s;
    QTest::newRow("closes mid-reply") << u"closeMidReply"_s << u"cut"_s;
    QTest::newRow("closes after each reply") << u"closeAfterReply"_s << u"reply, then closed"_s;
    QTest::newRow("takes the request and closes")
            << u"takeAndClose"_s << u"closed without a reply"_s;
    QTest::newRow("answers twice") << u"answerTwice"_s << u"twice"_s;
    QTest::newRow("trickles") << u"trickle=2"_s << u"trickled"_s;
    QTest::newRow("trickles with pauses drawn anew") << u"trickle=1-4"_s << u"trickled"_s;
    QTest::newRow("stalls mid-reply") << u"stallMidReply"_s << u"half, then nothing"_s;
    QTest::newRow("refuses connections") << u"refuseConnections"_s << u"connection refused"_s;
    QTest::newRow("no key in the handshake") << u"handshakeKey=empty"_s << u"empty key"_s;
    QTest::newRow("garbage key in the handshake") << u"handshakeKey=garbage"_s << u"garbage key"_s;
    QTest::newRow("never takes the key") << u"noKeyAlways"_s << u"always no key"_s;
    QTest::newRow("reports only") << u"reportsOnly"_s << u"reports, then closed"_s;
    QTest::newRow("names another command") << u"wrongType"_s << u"wrong type"_s;
    QTest::newRow("first reply only") << u"acceptOnly"_s << u"started, never finished"_s;
}

void TestDeviceSimulator::faults()
{
    QFETCH(QString, fault);
    QFETCH(QString, behaviour);
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Evac@127.0.21.1"_s, u"--fault"_s,
                                   u"127.0.21.1:"_s + fault}),
                             1),
             qPrintable(simulator.output));
    DeviceClient client;
    // This case comes before the common connectTo() below, which would fail for it.
    if (behaviour == u"connection refused"_s) {
        // Announced all the same: only the command port is closed.
        simulator.probe(u"127.0.21.1"_s);
        QVERIFY(simulator.waitForAnnouncements(1));
        QVERIFY(!client.connectTo(u"127.0.21.1"_s));
        return;
    }
    QVERIFY(client.connectTo(u"127.0.21.1"_s));

    // A silent device keeps the connection open. That separates it from the one that takes the
    // request and closes, where the client also gets no reply.
    if (behaviour == u"no reply"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        QVERIFY(!client.readReply(700));
        QVERIFY(!client.isClosed());
        return;
    }
    // handshake() hands back the reply even when the identifiers are wrong, so the caller has to
    // check them.
    if (behaviour == u"bad handshake"_s) {
        const auto reply = client.handshake();
        QVERIFY(reply && reply->type == u"RsaHandShake"_s);
        QVERIFY(!reply->hasFamilyIdentifiers());
        return;
    }
    // Garbage still arrives as a complete frame, so there is a reply. What fails is reading its
    // content as a map.
    if (behaviour == u"not a map"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        const auto reply = client.readReply();
        QVERIFY(reply);
        QVERIFY(!client.lastReplyWasMap);
        return;
    }
    if (behaviour == u"cut"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        QVERIFY(!client.readReply(3000));
        QVERIFY(client.bufferedBytes() > 0); // half a frame came, then the connection closed
        return;
    }
    // Like the cut reply, half a frame stays in the buffer, but here the connection must still be
    // open. A client can notice this case only by its own timeout.
    if (behaviour == u"half, then nothing"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        QVERIFY(!client.readReply(1500));
        QVERIFY(client.bufferedBytes() > 0);
        QVERIFY(!client.isClosed());
        return;
    }
    // The first reply must be whole and usable. The second read finds nothing more and gives the
    // client time to see the connection close.
    if (behaviour == u"reply, then closed"_s) {
        QVERIFY(client.handshake());
        QVERIFY(!client.readReply(1000));
        QVERIFY(client.isClosed());
        return;
    }
    if (behaviour == u"closed without a reply"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        QVERIFY(!client.readReply(1000));
        QVERIFY(client.isClosed());
        // An empty buffer tells this case from the cut reply, which also ends in a closed
        // connection but leaves part of a frame.
        QCOMPARE(client.bufferedBytes(), 0);
        return;
    }
    if (behaviour == u"twice"_s) {
        QVERIFY(client.handshake());
        const auto again = client.readReply();
        QVERIFY(again && again->type == u"RsaHandShake"_s);
        return;
    }
    if (behaviour == u"trickled"_s) {
        // The clock starts before the request is sent, so the time measured covers the whole
        // reply.
        QElapsedTimer clock;
        clock.start();
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        // Some 340 bytes, 2 ms apart: the first come long before the reply is whole (however
        // late the loaded simulator starts).
        QDeadlineTimer firstBytes(5000);
        // Reads in slices of 20 ms until the first bytes show up. A complete reply within a slice
        // fails the test, since it would mean that the bytes weren't spread out.
        while (client.bufferedBytes() == 0 && !firstBytes.hasExpired())
            QVERIFY(!client.readReply(20));
        QVERIFY(client.bufferedBytes() > 0);
        const auto reply = client.readReply(10000);
        QVERIFY(reply && reply->hasFamilyIdentifiers());
        // About 340 bytes at 2 ms make some 680 ms. With pauses of 1 to 4 ms the shortest possible
        // total is about 340 ms, so a limit of 300 holds for both rows.
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        return;
    }
    // The identifiers are right in both rows and only the key is unusable, so a client that checks
    // the identifiers alone would accept it. The last comparison tells the rows apart: the key
    // must be empty in one and not in the other.
    if (behaviour == u"empty key"_s || behaviour == u"garbage key"_s) {
        const auto reply = client.handshake();
        QVERIFY(reply && reply->hasFamilyIdentifiers());
        QVERIFY(!Crypto::isValidPublicKey(reply->firstExtra()));
        QCOMPARE(reply->firstExtra().isEmpty(), behaviour == u"empty key"_s);
        return;
    }
    if (behaviour == u"always no key"_s) {
        // The second round shows that repeating the handshake doesn't help, unlike after a reboot.
        // A client that retries on "No RSA PubKey" therefore needs a limit.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(client.handshake());
            client.sendSealed(Command::rebootRequest({}));
            const auto reply = client.readReply();
            QVERIFY(reply);
            QCOMPARE(reply->description, u"No RSA PubKey"_s);
        }
        return;
    }
    // Two progress reports come, then the connection closes without the final reply, so reports
    // alone must not count as an outcome.
    if (behaviour == u"reports, then closed"_s) {
        QVERIFY(client.handshake());
        client.sendSealed(Command::rebootRequest({}));
        for (int report = 0; report < 2; ++report)
            QCOMPARE(client.readReply()->type, u"Report"_s);
        QVERIFY(!client.readReply(1000));
        QVERIFY(client.isClosed());
        return;
    }
    if (behaviour == u"wrong type"_s) {
        QVERIFY(client.handshake());
        client.sendSealed(Command::rebootRequest({}));
        const auto reply = client.readReply();
        QVERIFY(reply && reply->isSuccess());
        // The reply is a success, but for a command that wasn't sent. Only its type gives it away.
        QCOMPARE(reply->type, u"RemoveConfig"_s);
        return;
    }
    if (behaviour == u"started, never finished"_s) {
        QVERIFY(client.handshake());
        // A healthy device answers this command twice. Here the second reply never comes, although
        // the connection stays open.
        client.sendSealed(Command::measureLinksRequest({}, 1));
        QCOMPARE(client.readReply()->type, u"MeasureLinks"_s);
        QVERIFY(!client.readReply(1000));
        QVERIFY(!client.isClosed());
        return;
    }
    // The reply is delayed by 800 ms, so a wait of 300 ms must find nothing. The second read uses
    // the same connection and shows that the reply was late and not lost.
    if (behaviour == u"late"_s) {
        client.sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        QVERIFY(!client.readReply(300));
        QVERIFY(client.readReply(10000));
        return;
    }

    QVERIFY(client.handshake());
    client.sendSealed(Command::rebootRequest({}));
    const auto first = client.readReply();
    QVERIFY(first);
    if (behaviour == u"refused"_s) {
        QVERIFY(!first->isSuccess());
        QCOMPARE(first->type, u"Reboot"_s);
        QCOMPARE(first->descritpion, u"Removing failed"_s);
        return;
    }
    QVERIFY(first->isSuccess());
    client.sendSealed(Command::getConfigRequest({}));
    QCOMPARE(client.readReply()->description, u"No RSA PubKey"_s);
}

void TestDeviceSimulator::malformedInputKeepsItServing()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(fast({u"--device"_s, u"Sentinel@127.0.21.2"_s}), 1),
             qPrintable(simulator.output));
    // The first byte of a frame tells sealed (01) from plain (00), and the next four give the
    // length. In the last input, 7FFFFFFF promises 2147483647 bytes while a single one follows.
    // fromHex() skips the spaces.
    const QList<QByteArray> inputs{
            QByteArray::fromHex("01FFFFFFFF"), // sealed, null payload
            QByteArray::fromHex("00000000044142434445"), // plain, not CBOR
            Wire::encodeFrame(true, QByteArray(300, '\x33')), // sealed garbage
            Wire::plainFrame(Command::handshakeRequest("not a key")), // handshake with a bad key
            QByteArray::fromHex("00 7FFFFFFF 00"), // length past anything sent
    };
    // Every input gets a connection of its own, so leftovers of one can't be read as the start of
    // the next. The answer is not checked: what counts is that the device still works afterwards.
    for (const QByteArray &input : inputs) {
        DeviceClient client;
        QVERIFY(client.connectTo(u"127.0.21.2"_s));
        client.send(input);
        client.readReply(300); // an answer with a reason, or none
    }
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.21.2"_s));
    // A proper handshake on a new connection shows that the device still serves, which a running
    // process alone would not prove.
    QVERIFY(client.handshake()->hasFamilyIdentifiers());
    QCOMPARE(simulator.process().state(), QProcess::Running);
    // With the configurator's key known, a sealed frame without an envelope is no lost key.
    client.send(QByteArray::fromHex("01FFFFFFFF"));
    const auto reply = client.readReply();
    QVERIFY(reply && reply->type == u"Unknown"_s);
    QCOMPARE(reply->description, u"Received data has unknown format"_s);
}

void TestDeviceSimulator::stateSurvivesRestart()
{
    // Declared outside the inner scope because both runs need it: the directory is deleted when
    // this object is destroyed.
    QTemporaryDir stateDir;
    const QStringList arguments
            = fast({u"--device"_s, u"Evac@127.0.21.3"_s, u"--state-dir"_s, stateDir.path()});
    QString hash;
    {
        // The first simulator has to be gone before the second starts, since both use the same
        // address and state directory. The scope also ends the first client.
        SimulatorProcess simulator;
        QVERIFY2(simulator.start(arguments, 1), qPrintable(simulator.output));
        DeviceClient client;
        QVERIFY(client.connectTo(u"127.0.21.3"_s));
        QVERIFY(client.handshake());
        client.sendSealed(Command::configRequest({}, u"pw"_s, documentWithPassword(u"pw"_s)));
        hash = client.readReply()->configHash;
        QVERIFY(!hash.isEmpty());
        // SIGTERM ends it with exit code 0; anything else shows what it wrote last (a
        // sanitizer's report, for one).
        const int exitCode = simulator.stop();
        QVERIFY2(exitCode == 0,
                 qPrintable(u"exit code %1: "_s.arg(exitCode)
                            + QString::fromUtf8(
                                    simulator.process().readAllStandardError().right(6000))));
    }
    SimulatorProcess restarted;
    QVERIFY2(restarted.start(arguments, 1), qPrintable(restarted.output));
    restarted.probe(u"127.0.21.3"_s);
    QVERIFY(restarted.waitForAnnouncements(1));
    // The announcement is read before any command is sent, so the hash can only come from the
    // saved state.
    QCOMPARE(restarted.announcementFrom(u"127.0.21.3"_s)->configHash, hash);
    DeviceClient client;
    QVERIFY(client.connectTo(u"127.0.21.3"_s));
    QVERIFY(client.handshake());
    client.sendSealed(Command::getConfigRequest({}));
    QCOMPARE(client.readReply()->descritpion, u"Wrong configuration password"_s); // still protected
    client.sendSealed(Command::getConfigRequest(u"pw"_s));
    QVERIFY(client.readReply()->isSuccess());
}

void TestDeviceSimulator::fleetOfTwoHundred()
{
    // The directory must outlive the simulator's start, because the fleet file inside it is read
    // by the other process.
    QTemporaryDir dir;
    QJsonArray fleet;
    const QStringList kinds{u"Evac"_s, u"Booster"_s, u"Desk"_s, u"Outpost"_s, u"Hub"_s};
    // The kinds repeat every five devices, so there are 40 of each, and the addresses run from .1
    // to .200. Every tenth device has version 70, and since 10 is a multiple of 5 all 20 of these
    // are Evacs: i = 10 gives an Evac at 127.0.22.11.
    for (int i = 0; i < 200; ++i) {
        fleet.append(QJsonObject{{u"kind"_s, kinds.at(i % kinds.size())},
                                 {u"address"_s, u"127.0.22.%1"_s.arg(i + 1)},
                                 {u"version"_s, i % 10 == 0 ? u"70"_s : u"85.0"_s}});
    }
    const QString fleetFile = dir.filePath(u"fleet.json"_s);
    QFile file(fleetFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(fleet).toJson());
    // Closing writes out what is still buffered, so the simulator finds the complete JSON.
    file.close();

    SimulatorProcess simulator;
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(simulator.start({u"--fleet"_s, fleetFile}, 200), qPrintable(simulator.output));
    // The times are logged for information. Only the timeouts can fail the test.
    qInfo("200 devices ready after %lld ms", timer.elapsed());
    // All probes go out before any announcement is awaited, so the simulator has to cope with 200
    // of them in a burst.
    for (int i = 0; i < 200; ++i)
        simulator.probe(u"127.0.22.%1"_s.arg(i + 1));
    QVERIFY2(simulator.waitForAnnouncements(200, 60000),
             qPrintable(QString::number(simulator.received.size())));
    qInfo("200 announcements after %lld ms", timer.elapsed());
    // Counting announcements isn't enough, since one device could be heard twice and another not
    // at all. 200 distinct senders prove that each device answered.
    QSet<QString> senders;
    for (const auto &[sender, bytes] : simulator.received) {
        senders.insert(Announcement::senderText(sender));
        QVERIFY(Announcement::parse(bytes, sender, 0).has_value());
    }
    QCOMPARE(senders.size(), 200);
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file has to
// be included here because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDeviceSimulator)
#include "tst_devsim.moc"
