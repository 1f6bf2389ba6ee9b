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
    <message>
        <source>Choose the game&apos;s Wow.exe</source>
        <translation>Choisir le Wow.exe du jeu</translation>
    </message>
    <message>
        <source>Check every game file again and download what is damaged</source>
        <translation>Revérifier tous les fichiers du jeu et télécharger ceux qui sont endommagés</translation>
    </message>
    <message>
        <source>Apply updates without asking first</source>
        <translation>Appliquer les mises à jour sans demander</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Start World of Warcraft</source>
        <translation>Lancer World of Warcraft</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progression de la mise à jour</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Dossier du jeu</translation>
    </message>
    <message>
        <source>Update status</source>
        <translation>État de la mise à jour</translation>
    </message>
</context>
<context>
    <name>DownloadLimitField</name>
    <message>
        <source> KiB/s</source>
        <translation> Kio/s</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sans limite</translation>
    </message>
    <message>
        <source>Download speed limit while the launcher updates the game</source>
        <translation>Limite la vitesse de téléchargement pendant que le launcher met le jeu à jour</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Limite de téléchargement</translation>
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
    <message>
        <source>Copy realmlist</source>
        <translation>Copier le realmlist</translation>
    </message>
    <message>
        <source>Copies the realmlist line to the clipboard</source>
        <translation>Copie la ligne du realmlist dans le presse-papiers</translation>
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
        <translation>Langue</translation>
    </message>
</context>
<context>
    <name>LauncherApp</name>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe est déjà en cours d&apos;exécution.</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Aucune annonce pour le moment.</translation>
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
        <source>Register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Liens</translation>
    </message>
    <message>
        <source>Opens the page in your web browser</source>
        <translation>Ouvre la page dans votre navigateur</translation>
    </message>
    <message>
        <source>Website, Store, Donate, Vote and Discord</source>
        <translation>Site web, Boutique, Faire un don, Voter et Discord</translation>
    </message>
    <message>
        <source>Create a game account on the website</source>
        <translation>Crée un compte de jeu sur le site web</translation>
    </message>
    <message>
        <source>Realm status</source>
        <translation>État du royaume</translation>
    </message>
    <message>
        <source>Launcher version</source>
        <translation>Version du launcher</translation>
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
    <message>
        <source>Read more: %1</source>
        <translation>Lire la suite : %1</translation>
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
    <message>
        <source>Back to news</source>
        <translation>Retour aux actualités</translation>
    </message>
    <message>
        <source>Closes the story (Esc)</source>
        <translation>Ferme l&apos;article (Échap)</translation>
    </message>
    <message>
        <source>Opens the story in your web browser</source>
        <translation>Ouvre l&apos;article dans votre navigateur</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Article</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Vérification...</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Sélectionner Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n pending</source>
        <translation>
            <numerusform>%n en attente</numerusform>
            <numerusform>%n en attente</numerusform>
        </translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>Needs update</source>
        <translation>À mettre à jour</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Waiting for Wow.exe</source>
        <translation>En attente de Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n locale(s)</source>
        <translation>
            <numerusform>%n langue</numerusform>
            <numerusform>%n langues</numerusform>
        </translation>
    </message>
    <message>
        <source>The server&apos;s files could not be verified: %1. The launcher keeps using the files it verified before, and you can still play with what is installed.</source>
        <translation>Les fichiers du serveur n&apos;ont pas pu être vérifiés : %1. Le launcher garde les fichiers vérifiés auparavant, et vous pouvez toujours jouer avec ce qui est installé.</translation>
    </message>
    <message>
        <source>while starting</source>
        <translation>au démarrage</translation>
    </message>
    <message>
        <source>while marking the launcher busy</source>
        <translation>en marquant le launcher occupé</translation>
    </message>
    <message>
        <source>while fetching the server&apos;s documents</source>
        <translation>en récupérant les documents du serveur</translation>
    </message>
    <message>
        <source>while applying the fetched configuration</source>
        <translation>en appliquant la configuration récupérée</translation>
    </message>
    <message>
        <source>while storing the fetched hash list</source>
        <translation>en enregistrant la liste de hachages récupérée</translation>
    </message>
    <message>
        <source>while reading the cached hash list</source>
        <translation>en lisant la liste de hachages en cache</translation>
    </message>
    <message>
        <source>while checking the server&apos;s signed release</source>
        <translation>en vérifiant la version signée du serveur</translation>
    </message>
    <message>
        <source>while applying the server&apos;s branding</source>
        <translation>en appliquant l&apos;habillage du serveur</translation>
    </message>
    <message>
        <source>while starting the branding download</source>
        <translation>en lançant le téléchargement de l&apos;habillage</translation>
    </message>
    <message>
        <source>while showing that no game is selected</source>
        <translation>en signalant qu&apos;aucun jeu n&apos;est choisi</translation>
    </message>
    <message>
        <source>while checking the game files</source>
        <translation>en vérifiant les fichiers du jeu</translation>
    </message>
    <message>
        <source>while checking for a launcher update</source>
        <translation>en cherchant une mise à jour du launcher</translation>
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
        <translation>%1  (%2, nouveau)</translation>
    </message>
    <message>
        <source>%1  (%2, existing file)</source>
        <translation>%1  (%2, fichier existant)</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>INSTALLER</translation>
    </message>
    <message>
        <source>MODIFY</source>
        <translation>MODIFIER</translation>
    </message>
    <message>
        <source>DELETE / MOVE OUT OF DATA</source>
        <translation>SUPPRIMER / SORTIR DE DATA</translation>
    </message>
    <message>
        <source>REALMLIST</source>
        <translation>REALMLIST</translation>
    </message>
    <message>
        <source>Patches</source>
        <translation>Patchs</translation>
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
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>%1: Checking</source>
        <translation>%1 : vérification</translation>
    </message>
    <message>
        <source>Checking game files...</source>
        <translation>Vérification des fichiers du jeu...</translation>
    </message>
    <message>
        <source>Fetching server configuration...</source>
        <translation>Récupération de la configuration du serveur...</translation>
    </message>
    <message>
        <source>Select your Wow.exe to continue.</source>
        <translation>Sélectionnez votre Wow.exe pour continuer.</translation>
    </message>
    <message>
        <source>Select your Wow.exe to install patches.</source>
        <translation>Sélectionnez votre Wow.exe pour installer les patchs.</translation>
    </message>
    <message>
        <source>Comparing local files with the server...</source>
        <translation>Comparaison des fichiers locaux avec le serveur...</translation>
    </message>
    <message>
        <source>Waiting for your confirmation...</source>
        <translation>En attente de votre confirmation...</translation>
    </message>
    <message>
        <source>Updates were skipped. Confirm them or Repair to play.</source>
        <translation>Mises à jour ignorées. Confirmez-les ou utilisez Réparer pour jouer.</translation>
    </message>
    <message>
        <source>Close Wow.exe, then press Repair to finish updates.</source>
        <translation>Fermez Wow.exe, puis cliquez sur Réparer pour terminer les mises à jour.</translation>
    </message>
    <message>
        <source>Patches and addons already match the server.</source>
        <translation>Les patchs et addons correspondent déjà au serveur.</translation>
    </message>
    <message>
        <source>Downloading %1 (%2/%3)...</source>
        <translation>Téléchargement de %1 (%2/%3)...</translation>
    </message>
    <message>
        <source>%1  from %2  %3 / %4</source>
        <translation>%1  depuis %2  %3 / %4</translation>
    </message>
    <message>
        <source>%1  from %2  %3</source>
        <translation>%1  depuis %2  %3</translation>
    </message>
    <message>
        <source>Skipped optional %1: %2</source>
        <translation>%1 facultatif ignoré : %2</translation>
    </message>
    <message>
        <source>Installing %1...</source>
        <translation>Installation de %1...</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Prêt à jouer.</translation>
    </message>
    <message>
        <source>Ready to play. Patches and addons already match the server.</source>
        <translation>Prêt à jouer. Les patchs et addons correspondent déjà au serveur.</translation>
    </message>
    <message>
        <source>Failed to download %1: %2</source>
        <translation>Impossible de télécharger %1 : %2</translation>
    </message>
    <message>
        <source>The update stopped for an unknown reason.</source>
        <translation>La mise à jour s&apos;est arrêtée pour une raison inconnue.</translation>
    </message>
    <message>
        <source>The update could not be started: %1</source>
        <translation>Impossible de lancer la mise à jour : %1</translation>
    </message>
    <message>
        <source>Repairing game files...</source>
        <translation>Réparation des fichiers du jeu...</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Impossible de lancer la mise à jour. Détails dans un instant.</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1</source>
        <translation>Mise à jour du launcher ignorée : %1</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 %2</source>
        <translation>Mise à jour du launcher ignorée : %1 %2</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 changed after its download</source>
        <translation>Mise à jour du launcher ignorée : %1 a changé après son téléchargement</translation>
    </message>
    <message>
        <source>Launcher update skipped.</source>
        <translation>Mise à jour du launcher ignorée.</translation>
    </message>
    <message>
        <source>Updating launcher to %1...</source>
        <translation>Mise à jour du launcher vers %1...</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2 / %3</source>
        <translation>Téléchargement de la mise à jour du launcher depuis %1... %2 / %3</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2</source>
        <translation>Téléchargement de la mise à jour du launcher depuis %1... %2</translation>
    </message>
    <message>
        <source>Installing launcher %1...</source>
        <translation>Installation du launcher %1...</translation>
    </message>
    <message>
        <source>Launcher self-update failed: %1</source>
        <translation>Échec de la mise à jour du launcher : %1</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Lancement de World of Warcraft...</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>%1 s restantes</translation>
    </message>
    <message>
        <source>%1 min left</source>
        <translation>%1 min restantes</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>%1 h %2 min restantes</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Vérification du royaume...</translation>
    </message>
    <message>
        <source>Realm is online</source>
        <translation>Royaume en ligne</translation>
    </message>
    <message>
        <source>Server is restarting</source>
        <translation>Redémarrage du serveur</translation>
    </message>
    <message>
        <source>Realm is offline</source>
        <translation>Royaume hors ligne</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Sélectionnez Wow.exe pour continuer</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Mise à jour automatique</translation>
    </message>
    <message>
        <source>Nothing is applied until you confirm.</source>
        <translation>Rien n&apos;est appliqué avant votre confirmation.</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Vérifier les modifications</translation>
    </message>
    <message>
        <source>These files will be installed, modified, or moved.</source>
        <translation>Ces fichiers seront installés, modifiés ou déplacés.</translation>
    </message>
    <message>
        <source>Apply updates</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Repair will replace these files.</source>
        <translation>Réparer remplacera ces fichiers.</translation>
    </message>
    <message>
        <source>Launcher update</source>
        <translation>Mise à jour du launcher</translation>
    </message>
    <message>
        <source>A new launcher (%1) is available. Install it now? The app will restart.</source>
        <translation>Un nouveau launcher (%1) est disponible. L&apos;installer maintenant ? L&apos;application redémarrera.</translation>
    </message>
    <message>
        <source>Update launcher</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Download: size unknown</source>
        <translation>Téléchargement : taille inconnue</translation>
    </message>
    <message>
        <source>Download: %1</source>
        <translation>Téléchargement : %1</translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archive of unknown size</source>
        <translation>
            <numerusform>Téléchargement : %1, plus %n archive de taille inconnue</numerusform>
            <numerusform>Téléchargement : %1, plus %n archives de taille inconnue</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archives of unknown size</source>
        <translation>
            <numerusform>Téléchargement : %1, plus %n archive de taille inconnue</numerusform>
            <numerusform>Téléchargement : %1, plus %n archives de taille inconnue</numerusform>
        </translation>
    </message>
    <message>
        <source>World of Warcraft is running. Close it now so files can be updated?</source>
        <translation>World of Warcraft est en cours d&apos;exécution. Le fermer maintenant pour mettre à jour les fichiers ?</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Échec de la mise à jour</translation>
    </message>
    <message>
        <source>Wow.exe is still running. Close it and try again.</source>
        <translation>Wow.exe est toujours en cours d&apos;exécution. Fermez-le et réessayez.</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Impossible d&apos;enregistrer vos paramètres : %1</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(aucun message)</translation>
    </message>
    <message>
        <source>The launcher could not finish its start-up check.

Kind: %1
Message: %2
Where: %3</source>
        <translation>Le launcher n&apos;a pas pu terminer sa vérification de démarrage.

Type : %1
Message : %2
Où : %3</translation>
    </message>
    <message>
        <source>The launcher could not update itself to %1: %2.

It will try again when a newer launcher is released.</source>
        <translation>Le launcher n&apos;a pas pu se mettre à jour vers %1 : %2.

Il réessaiera à la sortie d&apos;un launcher plus récent.</translation>
    </message>
    <message>
        <source>%1: downloading the whole archive (%2)</source>
        <translation>%1 : téléchargement de l&apos;archive complète (%2)</translation>
    </message>
    <message>
        <source>Update cancelled. What was downloaded is kept for the next update.</source>
        <translation>Mise à jour annulée. Ce qui a été téléchargé est conservé pour la prochaine mise à jour.</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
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
        <translation>Brenmoor-Vantor est déjà en cours d&apos;exécution.</translation>
    </message>
</context>
</TS>
