<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>No file changes detected.</source>
        <translation>Keine Dateiänderungen gefunden.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Automatisch aktualisieren</translation>
    </message>
</context>
<context>
    <name>Dock</name>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Automatisch aktualisieren</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>SPIELEN</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>Choose the game&apos;s Wow.exe</source>
        <translation>Wow.exe des Spiels auswählen</translation>
    </message>
    <message>
        <source>Check every game file again and download what is damaged</source>
        <translation>Alle Spieldateien erneut prüfen und Beschädigtes herunterladen</translation>
    </message>
    <message>
        <source>Apply updates without asking first</source>
        <translation>Updates ohne Nachfrage installieren</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Start World of Warcraft</source>
        <translation>World of Warcraft starten</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Update-Fortschritt</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Spielordner</translation>
    </message>
    <message>
        <source>Update status</source>
        <translation>Update-Status</translation>
    </message>
</context>
<context>
    <name>DownloadLimitField</name>
    <message>
        <source> KiB/s</source>
        <translation> KiB/s</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Kein Limit</translation>
    </message>
    <message>
        <source>Download speed limit while the launcher updates the game</source>
        <translation>Begrenzt die Download-Geschwindigkeit, während der Launcher das Spiel aktualisiert</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Download-Limit</translation>
    </message>
</context>
<context>
    <name>HeroArea</name>
    <message>
        <source>WELCOME</source>
        <translation>WILLKOMMEN</translation>
    </message>
    <message>
        <source>NEWS</source>
        <translation>NEUIGKEITEN</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy realmlist</source>
        <translation>Realmlist kopieren</translation>
    </message>
    <message>
        <source>Copies the realmlist line to the clipboard</source>
        <translation>Kopiert die Realmlist-Zeile in die Zwischenablage</translation>
    </message>
    <message>
        <source>Realmlist</source>
        <translation>Realmlist</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>LauncherApp</name>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe läuft bereits.</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Noch keine Ankündigungen.</translation>
    </message>
    <message>
        <source>No details were published for this announcement.</source>
        <translation>Zu dieser Ankündigung wurden keine Details veröffentlicht.</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Wow.exe auswählen</translation>
    </message>
    <message>
        <source>World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)</source>
        <translation>World of Warcraft (Wow.exe wow.exe);;Programm (*.exe)</translation>
    </message>
    <message>
        <source>That file is not Wow.exe. Use it anyway?</source>
        <translation>Diese Datei ist nicht Wow.exe. Trotzdem verwenden?</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Website</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>Abstimmen</translation>
    </message>
    <message>
        <source>Discord</source>
        <translation>Discord</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Opens the page in your web browser</source>
        <translation>Öffnet die Seite im Webbrowser</translation>
    </message>
    <message>
        <source>Website, Store, Donate, Vote and Discord</source>
        <translation>Webseite, Shop, Spenden, Abstimmen und Discord</translation>
    </message>
    <message>
        <source>Create a game account on the website</source>
        <translation>Erstellt ein Spielkonto auf der Webseite</translation>
    </message>
    <message>
        <source>Realm status</source>
        <translation>Realm-Status</translation>
    </message>
    <message>
        <source>Launcher version</source>
        <translation>Launcher-Version</translation>
    </message>
</context>
<context>
    <name>NewsCard</name>
    <message>
        <source>LATEST</source>
        <translation>NEU</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Weiterlesen</translation>
    </message>
    <message>
        <source>Read more: %1</source>
        <translation>Weiterlesen: %1</translation>
    </message>
</context>
<context>
    <name>NewsReader</name>
    <message>
        <source>News</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>Esc</source>
        <extracomment>The key that closes the story, as printed on keyboards.</extracomment>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Back to news</source>
        <translation>Zurück zu den News</translation>
    </message>
    <message>
        <source>Closes the story (Esc)</source>
        <translation>Schließt den Beitrag (Esc)</translation>
    </message>
    <message>
        <source>Opens the story in your web browser</source>
        <translation>Öffnet den Beitrag im Webbrowser</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Beitrag</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Waiting</source>
        <translation>Warten</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Prüfung...</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Wow.exe auswählen</translation>
    </message>
    <message numerus="yes">
        <source>%n pending</source>
        <translation>
            <numerusform>%n ausstehend</numerusform>
            <numerusform>%n ausstehend</numerusform>
        </translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Needs update</source>
        <translation>Update nötig</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Waiting for Wow.exe</source>
        <translation>Warte auf Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n locale(s)</source>
        <translation>
            <numerusform>%n Sprache</numerusform>
            <numerusform>%n Sprachen</numerusform>
        </translation>
    </message>
    <message>
        <source>The server&apos;s files could not be verified: %1. The launcher keeps using the files it verified before, and you can still play with what is installed.</source>
        <translation>Die Dateien des Servers konnten nicht geprüft werden: %1. Der Launcher nutzt weiter die zuvor geprüften Dateien, und du kannst mit dem Installierten weiterspielen.</translation>
    </message>
    <message>
        <source>while starting</source>
        <translation>beim Start</translation>
    </message>
    <message>
        <source>while marking the launcher busy</source>
        <translation>beim Sperren des Launchers</translation>
    </message>
    <message>
        <source>while fetching the server&apos;s documents</source>
        <translation>beim Abrufen der Serverdokumente</translation>
    </message>
    <message>
        <source>while applying the fetched configuration</source>
        <translation>beim Anwenden der abgerufenen Konfiguration</translation>
    </message>
    <message>
        <source>while storing the fetched hash list</source>
        <translation>beim Speichern der abgerufenen Hash-Liste</translation>
    </message>
    <message>
        <source>while reading the cached hash list</source>
        <translation>beim Lesen der zwischengespeicherten Hash-Liste</translation>
    </message>
    <message>
        <source>while checking the server&apos;s signed release</source>
        <translation>beim Prüfen der signierten Version des Servers</translation>
    </message>
    <message>
        <source>while applying the server&apos;s branding</source>
        <translation>beim Anwenden des Server-Designs</translation>
    </message>
    <message>
        <source>while starting the branding download</source>
        <translation>beim Start des Design-Downloads</translation>
    </message>
    <message>
        <source>while showing that no game is selected</source>
        <translation>beim Anzeigen, dass kein Spiel gewählt ist</translation>
    </message>
    <message>
        <source>while checking the game files</source>
        <translation>beim Prüfen der Spieldateien</translation>
    </message>
    <message>
        <source>while checking for a launcher update</source>
        <translation>beim Suchen nach einem Launcher-Update</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Patch</translation>
    </message>
    <message>
        <source>Addon</source>
        <translation>Addon</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>%1  (%2, new)</source>
        <translation>%1  (%2, neu)</translation>
    </message>
    <message>
        <source>%1  (%2, existing file)</source>
        <translation>%1  (%2, vorhandene Datei)</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>INSTALLIEREN</translation>
    </message>
    <message>
        <source>MODIFY</source>
        <translation>ÄNDERN</translation>
    </message>
    <message>
        <source>DELETE / MOVE OUT OF DATA</source>
        <translation>LÖSCHEN / AUS DATA VERSCHIEBEN</translation>
    </message>
    <message>
        <source>REALMLIST</source>
        <translation>REALMLIST</translation>
    </message>
    <message>
        <source>Patches</source>
        <translation>Patches</translation>
    </message>
    <message>
        <source>Addons</source>
        <translation>Addons</translation>
    </message>
    <message>
        <source>Wow.exe</source>
        <translation>Wow.exe</translation>
    </message>
    <message>
        <source>Realmlist</source>
        <translation>Realmlist</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: Checking</source>
        <translation>%1: Prüfung</translation>
    </message>
    <message>
        <source>Checking game files...</source>
        <translation>Spieldateien werden geprüft...</translation>
    </message>
    <message>
        <source>Fetching server configuration...</source>
        <translation>Serverkonfiguration wird abgerufen...</translation>
    </message>
    <message>
        <source>Select your Wow.exe to continue.</source>
        <translation>Wähle deine Wow.exe aus, um fortzufahren.</translation>
    </message>
    <message>
        <source>Select your Wow.exe to install patches.</source>
        <translation>Wähle deine Wow.exe aus, um Patches zu installieren.</translation>
    </message>
    <message>
        <source>Comparing local files with the server...</source>
        <translation>Lokale Dateien werden mit dem Server verglichen...</translation>
    </message>
    <message>
        <source>Waiting for your confirmation...</source>
        <translation>Warte auf deine Bestätigung...</translation>
    </message>
    <message>
        <source>Updates were skipped. Confirm them or Repair to play.</source>
        <translation>Updates wurden übersprungen. Bestätige sie oder wähle Reparieren, um zu spielen.</translation>
    </message>
    <message>
        <source>Close Wow.exe, then press Repair to finish updates.</source>
        <translation>Schließe Wow.exe und drücke dann Reparieren, um die Updates abzuschließen.</translation>
    </message>
    <message>
        <source>Patches and addons already match the server.</source>
        <translation>Patches und Addons entsprechen bereits dem Server.</translation>
    </message>
    <message>
        <source>Downloading %1 (%2/%3)...</source>
        <translation>%1 wird heruntergeladen (%2/%3)...</translation>
    </message>
    <message>
        <source>%1  from %2  %3 / %4</source>
        <translation>%1  von %2  %3 / %4</translation>
    </message>
    <message>
        <source>%1  from %2  %3</source>
        <translation>%1  von %2  %3</translation>
    </message>
    <message>
        <source>Skipped optional %1: %2</source>
        <translation>Optionales %1 übersprungen: %2</translation>
    </message>
    <message>
        <source>Installing %1...</source>
        <translation>%1 wird installiert...</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Bereit zum Spielen.</translation>
    </message>
    <message>
        <source>Ready to play. Patches and addons already match the server.</source>
        <translation>Bereit zum Spielen. Patches und Addons entsprechen bereits dem Server.</translation>
    </message>
    <message>
        <source>Failed to download %1: %2</source>
        <translation>%1 konnte nicht heruntergeladen werden: %2</translation>
    </message>
    <message>
        <source>The update stopped for an unknown reason.</source>
        <translation>Das Update wurde aus unbekanntem Grund beendet.</translation>
    </message>
    <message>
        <source>The update could not be started: %1</source>
        <translation>Das Update konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>Repairing game files...</source>
        <translation>Spieldateien werden repariert...</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Die Aktualisierung konnte nicht starten. Details folgen gleich.</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1</source>
        <translation>Launcher-Update übersprungen: %1</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 %2</source>
        <translation>Launcher-Update übersprungen: %1 %2</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 changed after its download</source>
        <translation>Launcher-Update übersprungen: %1 wurde nach dem Download verändert</translation>
    </message>
    <message>
        <source>Launcher update skipped.</source>
        <translation>Launcher-Update übersprungen.</translation>
    </message>
    <message>
        <source>Updating launcher to %1...</source>
        <translation>Launcher wird auf %1 aktualisiert...</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2 / %3</source>
        <translation>Launcher-Update wird von %1 geladen... %2 / %3</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2</source>
        <translation>Launcher-Update wird von %1 geladen... %2</translation>
    </message>
    <message>
        <source>Installing launcher %1...</source>
        <translation>Launcher %1 wird installiert...</translation>
    </message>
    <message>
        <source>Launcher self-update failed: %1</source>
        <translation>Launcher-Update fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>World of Warcraft wird gestartet...</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>noch %1 s</translation>
    </message>
    <message>
        <source>%1 min left</source>
        <translation>noch %1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>noch %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung...</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Realm wird geprüft...</translation>
    </message>
    <message>
        <source>Realm is online</source>
        <translation>Realm ist online</translation>
    </message>
    <message>
        <source>Server is restarting</source>
        <translation>Server startet neu</translation>
    </message>
    <message>
        <source>Realm is offline</source>
        <translation>Realm ist offline</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Wähle Wow.exe aus, um fortzufahren</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Automatisch aktualisieren</translation>
    </message>
    <message>
        <source>Nothing is applied until you confirm.</source>
        <translation>Nichts wird übernommen, bevor du bestätigst.</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Änderungen prüfen</translation>
    </message>
    <message>
        <source>These files will be installed, modified, or moved.</source>
        <translation>Diese Dateien werden installiert, geändert oder verschoben.</translation>
    </message>
    <message>
        <source>Apply updates</source>
        <translation>Updates anwenden</translation>
    </message>
    <message>
        <source>Repair will replace these files.</source>
        <translation>Reparieren ersetzt diese Dateien.</translation>
    </message>
    <message>
        <source>Launcher update</source>
        <translation>Launcher-Update</translation>
    </message>
    <message>
        <source>A new launcher (%1) is available. Install it now? The app will restart.</source>
        <translation>Ein neuer Launcher (%1) ist verfügbar. Jetzt installieren? Die App startet neu.</translation>
    </message>
    <message>
        <source>Update launcher</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Download: size unknown</source>
        <translation>Download: Größe unbekannt</translation>
    </message>
    <message>
        <source>Download: %1</source>
        <translation>Download: %1</translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archive of unknown size</source>
        <translation>
            <numerusform>Download: %1, dazu %n Archiv unbekannter Größe</numerusform>
            <numerusform>Download: %1, dazu %n Archive unbekannter Größe</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archives of unknown size</source>
        <translation>
            <numerusform>Download: %1, dazu %n Archiv unbekannter Größe</numerusform>
            <numerusform>Download: %1, dazu %n Archive unbekannter Größe</numerusform>
        </translation>
    </message>
    <message>
        <source>World of Warcraft is running. Close it now so files can be updated?</source>
        <translation>World of Warcraft läuft. Jetzt schließen, damit Dateien aktualisiert werden können?</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Update fehlgeschlagen</translation>
    </message>
    <message>
        <source>Wow.exe is still running. Close it and try again.</source>
        <translation>Wow.exe läuft noch. Schließe es und versuche es erneut.</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Deine Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(keine Meldung)</translation>
    </message>
    <message>
        <source>The launcher could not finish its start-up check.

Kind: %1
Message: %2
Where: %3</source>
        <translation>Der Launcher konnte seine Startprüfung nicht abschließen.

Art: %1
Meldung: %2
Wo: %3</translation>
    </message>
    <message>
        <source>The launcher could not update itself to %1: %2.

It will try again when a newer launcher is released.</source>
        <translation>Der Launcher konnte sich nicht auf %1 aktualisieren: %2.

Er versucht es erneut, sobald ein neuerer Launcher erscheint.</translation>
    </message>
    <message>
        <source>%1: downloading the whole archive (%2)</source>
        <translation>%1: das ganze Archiv wird heruntergeladen (%2)</translation>
    </message>
    <message>
        <source>Update cancelled. What was downloaded is kept for the next update.</source>
        <translation>Update abgebrochen. Bereits Heruntergeladenes bleibt für das nächste Update erhalten.</translation>
    </message>
</context>
<context>
    <name>TransferButtons</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Announcement</source>
        <translation>Ankündigung</translation>
    </message>
    <message>
        <source>%1 B</source>
        <comment>bytes</comment>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <comment>kibibytes</comment>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <comment>mebibytes</comment>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <comment>gibibytes</comment>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>MMM dd, yyyy</source>
        <extracomment>The news date; a QDate format (d, dd, MMM, MMMM, yyyy). Shown in capitals.</extracomment>
        <translation>d. MMM yyyy</translation>
    </message>
    <message>
        <source>Brenmoor-Vantor is already running.</source>
        <translation>Brenmoor-Vantor läuft bereits.</translation>
    </message>
</context>
</TS>
