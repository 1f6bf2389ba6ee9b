<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Changes</source>
        <translation>Modifications</translation>
    </message>
    <message>
        <source>No file changes detected.</source>
        <translation>Aucune modification de fichier détectée.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Mise à jour automatique</translation>
    </message>
</context>
<context>
    <name>Dock</name>
    <message>
        <source>Change</source>
        <translation>Changer</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Réparer</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Mise à jour automatique</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>JOUER</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
</context>
<context>
    <name>HeroArea</name>
    <message>
        <source>WELCOME</source>
        <translation>BIENVENUE</translation>
    </message>
    <message>
        <source>NEWS</source>
        <translation>ACTUALITÉS</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>LauncherApp</name>
    <message>
        <source>Checking game files...</source>
        <translation>Vérification des fichiers du jeu...</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Impossible d&apos;enregistrer vos paramètres : %1</translation>
    </message>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe est déjà en cours d&apos;exécution.</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Lancement de World of Warcraft...</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Sélectionnez Wow.exe pour continuer</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Aucune annonce pour le moment.</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Vérification du royaume...</translation>
    </message>
    <message>
        <source>No details were published for this announcement.</source>
        <translation>Aucun détail n&apos;a été publié pour cette annonce.</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Sélectionner Wow.exe</translation>
    </message>
    <message>
        <source>World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)</source>
        <translation>World of Warcraft (Wow.exe wow.exe);;Exécutable (*.exe)</translation>
    </message>
    <message>
        <source>That file is not Wow.exe. Use it anyway?</source>
        <translation>Ce fichier n&apos;est pas Wow.exe. L&apos;utiliser quand même ?</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Impossible de lancer la mise à jour. Détails dans un instant.</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Website</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Boutique</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Faire un don</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>Voter</translation>
    </message>
    <message>
        <source>Discord</source>
        <translation>Discord</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S&apos;inscrire</translation>
    </message>
</context>
<context>
    <name>NewsCard</name>
    <message>
        <source>LATEST</source>
        <translation>NOUVEAU</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Lire la suite</translation>
    </message>
</context>
<context>
    <name>NewsReader</name>
    <message>
        <source>News</source>
        <translation>Actualités</translation>
    </message>
    <message>
        <source>Esc</source>
        <extracomment>The key that closes the story, as printed on keyboards.</extracomment>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Ouvrir dans le navigateur</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Announcement</source>
        <translation>Annonce</translation>
    </message>
    <message>
        <source>%1 B</source>
        <comment>bytes</comment>
        <translation>%1 o</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <comment>kibibytes</comment>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <comment>mebibytes</comment>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <comment>gibibytes</comment>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>MMM dd, yyyy</source>
        <extracomment>The news date; a QDate format (d, dd, MMM, MMMM, yyyy). Shown in capitals.</extracomment>
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>Brenmoor-Vantor is already running.</source>
        <translation>Brenmoor-Vantor est déjà en cours d'exécution.</translation>
    </message>
</context>
</TS>
