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
        <source>Checking game files...</source>
        <translation>Spieldateien werden geprüft...</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Deine Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe läuft bereits.</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>World of Warcraft wird gestartet...</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Wähle Wow.exe aus, um fortzufahren</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Noch keine Ankündigungen.</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Realm wird geprüft...</translation>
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
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Die Aktualisierung konnte nicht starten. Details folgen gleich.</translation>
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
        <source>Connecting...</source>
        <translation>Verbindung...</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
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
