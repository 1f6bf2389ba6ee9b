<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Changes</source>
        <translation>Cambios</translation>
    </message>
    <message>
        <source>No file changes detected.</source>
        <translation>No se detectaron cambios en los archivos.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Actualizar automáticamente</translation>
    </message>
</context>
<context>
    <name>Dock</name>
    <message>
        <source>Change</source>
        <translation>Cambiar</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Actualizar automáticamente</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>JUGAR</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Buscando actualizaciones...</translation>
    </message>
    <message>
        <source>Choose the game&apos;s Wow.exe</source>
        <translation>Elegir el Wow.exe del juego</translation>
    </message>
    <message>
        <source>Check every game file again and download what is damaged</source>
        <translation>Comprobar de nuevo todos los archivos del juego y descargar los dañados</translation>
    </message>
    <message>
        <source>Apply updates without asking first</source>
        <translation>Aplicar las actualizaciones sin preguntar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jugar</translation>
    </message>
    <message>
        <source>Start World of Warcraft</source>
        <translation>Iniciar World of Warcraft</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progreso de la actualización</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Carpeta del juego</translation>
    </message>
    <message>
        <source>Update status</source>
        <translation>Estado de la actualización</translation>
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
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>Download speed limit while the launcher updates the game</source>
        <translation>Límite de velocidad de descarga mientras el launcher actualiza el juego</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Límite de descarga</translation>
    </message>
</context>
<context>
    <name>HeroArea</name>
    <message>
        <source>WELCOME</source>
        <translation>BIENVENIDO</translation>
    </message>
    <message>
        <source>NEWS</source>
        <translation>NOTICIAS</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy realmlist</source>
        <translation>Copiar el realmlist</translation>
    </message>
    <message>
        <source>Copies the realmlist line to the clipboard</source>
        <translation>Copia la línea del realmlist al portapapeles</translation>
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
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>LauncherApp</name>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe ya se está ejecutando.</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Aún no hay anuncios.</translation>
    </message>
    <message>
        <source>No details were published for this announcement.</source>
        <translation>No se publicaron detalles de este anuncio.</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Seleccionar Wow.exe</translation>
    </message>
    <message>
        <source>World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)</source>
        <translation>World of Warcraft (Wow.exe wow.exe);;Ejecutable (*.exe)</translation>
    </message>
    <message>
        <source>That file is not Wow.exe. Use it anyway?</source>
        <translation>Ese archivo no es Wow.exe. ¿Usarlo de todos modos?</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Website</source>
        <translation>Sitio web</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Donar</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>Votar</translation>
    </message>
    <message>
        <source>Discord</source>
        <translation>Discord</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Enlaces</translation>
    </message>
    <message>
        <source>Opens the page in your web browser</source>
        <translation>Abre la página en tu navegador</translation>
    </message>
    <message>
        <source>Website, Store, Donate, Vote and Discord</source>
        <translation>Sitio web, Tienda, Donar, Votar y Discord</translation>
    </message>
    <message>
        <source>Create a game account on the website</source>
        <translation>Crea una cuenta de juego en el sitio web</translation>
    </message>
    <message>
        <source>Realm status</source>
        <translation>Estado del reino</translation>
    </message>
    <message>
        <source>Launcher version</source>
        <translation>Versión del launcher</translation>
    </message>
</context>
<context>
    <name>NewsCard</name>
    <message>
        <source>LATEST</source>
        <translation>NUEVO</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Leer más</translation>
    </message>
    <message>
        <source>Read more: %1</source>
        <translation>Leer más: %1</translation>
    </message>
</context>
<context>
    <name>NewsReader</name>
    <message>
        <source>News</source>
        <translation>Noticias</translation>
    </message>
    <message>
        <source>Esc</source>
        <extracomment>The key that closes the story, as printed on keyboards.</extracomment>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Abrir en el navegador</translation>
    </message>
    <message>
        <source>Back to news</source>
        <translation>Volver a las noticias</translation>
    </message>
    <message>
        <source>Closes the story (Esc)</source>
        <translation>Cierra la noticia (Esc)</translation>
    </message>
    <message>
        <source>Opens the story in your web browser</source>
        <translation>Abre la noticia en tu navegador</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Noticia</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Comprobando...</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Seleccionar Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n pending</source>
        <translation>
            <numerusform>%n pendiente</numerusform>
            <numerusform>%n pendientes</numerusform>
        </translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Al día</translation>
    </message>
    <message>
        <source>Needs update</source>
        <translation>Requiere actualización</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Waiting for Wow.exe</source>
        <translation>Esperando Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n locale(s)</source>
        <translation>
            <numerusform>%n idioma</numerusform>
            <numerusform>%n idiomas</numerusform>
        </translation>
    </message>
    <message>
        <source>The server&apos;s files could not be verified: %1. The launcher keeps using the files it verified before, and you can still play with what is installed.</source>
        <translation>No se pudieron verificar los archivos del servidor: %1. El launcher sigue usando los archivos que verificó antes y puedes seguir jugando con lo instalado.</translation>
    </message>
    <message>
        <source>while starting</source>
        <translation>al iniciar</translation>
    </message>
    <message>
        <source>while marking the launcher busy</source>
        <translation>al marcar el launcher como ocupado</translation>
    </message>
    <message>
        <source>while fetching the server&apos;s documents</source>
        <translation>al obtener los documentos del servidor</translation>
    </message>
    <message>
        <source>while applying the fetched configuration</source>
        <translation>al aplicar la configuración obtenida</translation>
    </message>
    <message>
        <source>while storing the fetched hash list</source>
        <translation>al guardar la lista de hashes obtenida</translation>
    </message>
    <message>
        <source>while reading the cached hash list</source>
        <translation>al leer la lista de hashes en caché</translation>
    </message>
    <message>
        <source>while checking the server&apos;s signed release</source>
        <translation>al comprobar la versión firmada del servidor</translation>
    </message>
    <message>
        <source>while applying the server&apos;s branding</source>
        <translation>al aplicar la imagen del servidor</translation>
    </message>
    <message>
        <source>while starting the branding download</source>
        <translation>al iniciar la descarga de la imagen</translation>
    </message>
    <message>
        <source>while showing that no game is selected</source>
        <translation>al mostrar que no hay juego seleccionado</translation>
    </message>
    <message>
        <source>while checking the game files</source>
        <translation>al comprobar los archivos del juego</translation>
    </message>
    <message>
        <source>while checking for a launcher update</source>
        <translation>al buscar una actualización del launcher</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Parche</translation>
    </message>
    <message>
        <source>Addon</source>
        <translation>Addon</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Cliente</translation>
    </message>
    <message>
        <source>%1  (%2, new)</source>
        <translation>%1  (%2, nuevo)</translation>
    </message>
    <message>
        <source>%1  (%2, existing file)</source>
        <translation>%1  (%2, archivo existente)</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>INSTALAR</translation>
    </message>
    <message>
        <source>MODIFY</source>
        <translation>MODIFICAR</translation>
    </message>
    <message>
        <source>DELETE / MOVE OUT OF DATA</source>
        <translation>ELIMINAR / SACAR DE DATA</translation>
    </message>
    <message>
        <source>REALMLIST</source>
        <translation>REALMLIST</translation>
    </message>
    <message>
        <source>Patches</source>
        <translation>Parches</translation>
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
        <translation>%1: comprobando</translation>
    </message>
    <message>
        <source>Checking game files...</source>
        <translation>Comprobando los archivos del juego...</translation>
    </message>
    <message>
        <source>Fetching server configuration...</source>
        <translation>Obteniendo la configuración del servidor...</translation>
    </message>
    <message>
        <source>Select your Wow.exe to continue.</source>
        <translation>Selecciona tu Wow.exe para continuar.</translation>
    </message>
    <message>
        <source>Select your Wow.exe to install patches.</source>
        <translation>Selecciona tu Wow.exe para instalar los parches.</translation>
    </message>
    <message>
        <source>Comparing local files with the server...</source>
        <translation>Comparando los archivos locales con el servidor...</translation>
    </message>
    <message>
        <source>Waiting for your confirmation...</source>
        <translation>Esperando tu confirmación...</translation>
    </message>
    <message>
        <source>Updates were skipped. Confirm them or Repair to play.</source>
        <translation>Se omitieron las actualizaciones. Confírmalas o usa Reparar para jugar.</translation>
    </message>
    <message>
        <source>Close Wow.exe, then press Repair to finish updates.</source>
        <translation>Cierra Wow.exe y pulsa Reparar para terminar las actualizaciones.</translation>
    </message>
    <message>
        <source>Patches and addons already match the server.</source>
        <translation>Los parches y addons ya coinciden con el servidor.</translation>
    </message>
    <message>
        <source>Downloading %1 (%2/%3)...</source>
        <translation>Descargando %1 (%2/%3)...</translation>
    </message>
    <message>
        <source>%1  from %2  %3 / %4</source>
        <translation>%1  desde %2  %3 / %4</translation>
    </message>
    <message>
        <source>%1  from %2  %3</source>
        <translation>%1  desde %2  %3</translation>
    </message>
    <message>
        <source>Skipped optional %1: %2</source>
        <translation>Se omitió el opcional %1: %2</translation>
    </message>
    <message>
        <source>Installing %1...</source>
        <translation>Instalando %1...</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Listo para jugar.</translation>
    </message>
    <message>
        <source>Ready to play. Patches and addons already match the server.</source>
        <translation>Listo para jugar. Los parches y addons ya coinciden con el servidor.</translation>
    </message>
    <message>
        <source>Failed to download %1: %2</source>
        <translation>No se pudo descargar %1: %2</translation>
    </message>
    <message>
        <source>The update stopped for an unknown reason.</source>
        <translation>La actualización se detuvo por un motivo desconocido.</translation>
    </message>
    <message>
        <source>The update could not be started: %1</source>
        <translation>No se pudo iniciar la actualización: %1</translation>
    </message>
    <message>
        <source>Repairing game files...</source>
        <translation>Reparando los archivos del juego...</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>No se pudo iniciar el actualizador. Verás los detalles en un momento.</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1</source>
        <translation>Se omitió la autoactualización del launcher: %1</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 %2</source>
        <translation>Se omitió la autoactualización del launcher: %1 %2</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 changed after its download</source>
        <translation>Se omitió la autoactualización del launcher: %1 cambió tras la descarga</translation>
    </message>
    <message>
        <source>Launcher update skipped.</source>
        <translation>Se omitió la actualización del launcher.</translation>
    </message>
    <message>
        <source>Updating launcher to %1...</source>
        <translation>Actualizando el launcher a %1...</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2 / %3</source>
        <translation>Descargando la actualización del launcher desde %1... %2 / %3</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2</source>
        <translation>Descargando la actualización del launcher desde %1... %2</translation>
    </message>
    <message>
        <source>Installing launcher %1...</source>
        <translation>Instalando el launcher %1...</translation>
    </message>
    <message>
        <source>Launcher self-update failed: %1</source>
        <translation>Falló la autoactualización del launcher: %1</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Iniciando World of Warcraft...</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>quedan %1 s</translation>
    </message>
    <message>
        <source>%1 min left</source>
        <translation>quedan %1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>quedan %1 h %2 min</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Comprobando el reino...</translation>
    </message>
    <message>
        <source>Realm is online</source>
        <translation>El reino está en línea</translation>
    </message>
    <message>
        <source>Server is restarting</source>
        <translation>El servidor se está reiniciando</translation>
    </message>
    <message>
        <source>Realm is offline</source>
        <translation>El reino está fuera de línea</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Selecciona Wow.exe para continuar</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Actualizar automáticamente</translation>
    </message>
    <message>
        <source>Nothing is applied until you confirm.</source>
        <translation>No se aplica nada hasta que confirmes.</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Revisar cambios</translation>
    </message>
    <message>
        <source>These files will be installed, modified, or moved.</source>
        <translation>Estos archivos se instalarán, modificarán o moverán.</translation>
    </message>
    <message>
        <source>Apply updates</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Repair will replace these files.</source>
        <translation>Reparar reemplazará estos archivos.</translation>
    </message>
    <message>
        <source>Launcher update</source>
        <translation>Actualización del launcher</translation>
    </message>
    <message>
        <source>A new launcher (%1) is available. Install it now? The app will restart.</source>
        <translation>Hay un nuevo launcher (%1) disponible. ¿Instalarlo ahora? La aplicación se reiniciará.</translation>
    </message>
    <message>
        <source>Update launcher</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Download: size unknown</source>
        <translation>Descarga: tamaño desconocido</translation>
    </message>
    <message>
        <source>Download: %1</source>
        <translation>Descarga: %1</translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archive of unknown size</source>
        <translation>
            <numerusform>Descarga: %1, más %n archivo de tamaño desconocido</numerusform>
            <numerusform>Descarga: %1, más %n archivos de tamaño desconocido</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archives of unknown size</source>
        <translation>
            <numerusform>Descarga: %1, más %n archivo de tamaño desconocido</numerusform>
            <numerusform>Descarga: %1, más %n archivos de tamaño desconocido</numerusform>
        </translation>
    </message>
    <message>
        <source>World of Warcraft is running. Close it now so files can be updated?</source>
        <translation>World of Warcraft se está ejecutando. ¿Cerrarlo ahora para actualizar los archivos?</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Falló la actualización</translation>
    </message>
    <message>
        <source>Wow.exe is still running. Close it and try again.</source>
        <translation>Wow.exe sigue ejecutándose. Ciérralo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>No se pudo guardar tu configuración: %1</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(sin mensaje)</translation>
    </message>
    <message>
        <source>The launcher could not finish its start-up check.

Kind: %1
Message: %2
Where: %3</source>
        <translation>El launcher no pudo terminar su comprobación inicial.

Tipo: %1
Mensaje: %2
Dónde: %3</translation>
    </message>
    <message>
        <source>The launcher could not update itself to %1: %2.

It will try again when a newer launcher is released.</source>
        <translation>El launcher no pudo actualizarse a %1: %2.

Lo intentará de nuevo cuando salga un launcher más reciente.</translation>
    </message>
    <message>
        <source>%1: downloading the whole archive (%2)</source>
        <translation>%1: se descarga el archivo completo (%2)</translation>
    </message>
    <message>
        <source>Update cancelled. What was downloaded is kept for the next update.</source>
        <translation>Actualización cancelada. Lo descargado se conserva para la próxima actualización.</translation>
    </message>
</context>
<context>
    <name>TransferButtons</name>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Announcement</source>
        <translation>Anuncio</translation>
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
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>Brenmoor-Vantor is already running.</source>
        <translation>Brenmoor-Vantor ya se está ejecutando.</translation>
    </message>
</context>
</TS>
