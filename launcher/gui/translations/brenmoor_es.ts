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
        <source>Checking game files...</source>
        <translation>Comprobando los archivos del juego...</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>No se pudo guardar tu configuración: %1</translation>
    </message>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe ya se está ejecutando.</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Iniciando World of Warcraft...</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Selecciona Wow.exe para continuar</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Aún no hay anuncios.</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Comprobando el reino...</translation>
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
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>No se pudo iniciar el actualizador. Verás los detalles en un momento.</translation>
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
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrarse</translation>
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
