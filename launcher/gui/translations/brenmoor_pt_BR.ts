<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Changes</source>
        <translation>Alterações</translation>
    </message>
    <message>
        <source>No file changes detected.</source>
        <translation>Nenhuma alteração de arquivo detectada.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Atualizar automaticamente</translation>
    </message>
</context>
<context>
    <name>Dock</name>
    <message>
        <source>Change</source>
        <translation>Alterar</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Atualizar automaticamente</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>JOGAR</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Procurando atualizações...</translation>
    </message>
</context>
<context>
    <name>HeroArea</name>
    <message>
        <source>WELCOME</source>
        <translation>BEM-VINDO</translation>
    </message>
    <message>
        <source>NEWS</source>
        <translation>NOTÍCIAS</translation>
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
        <translation>Verificando os arquivos do jogo...</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Não foi possível salvar suas configurações: %1</translation>
    </message>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>O Wow.exe já está em execução.</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Iniciando o World of Warcraft...</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Selecione o Wow.exe para continuar</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Nenhum anúncio por enquanto.</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Verificando o reino...</translation>
    </message>
    <message>
        <source>No details were published for this announcement.</source>
        <translation>Nenhum detalhe foi publicado para este anúncio.</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Selecionar o Wow.exe</translation>
    </message>
    <message>
        <source>World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)</source>
        <translation>World of Warcraft (Wow.exe wow.exe);;Executável (*.exe)</translation>
    </message>
    <message>
        <source>That file is not Wow.exe. Use it anyway?</source>
        <translation>Esse arquivo não é o Wow.exe. Usar mesmo assim?</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Não foi possível iniciar o atualizador. Veja os detalhes em instantes.</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Website</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Loja</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Doar</translation>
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
        <translation>Cadastrar</translation>
    </message>
</context>
<context>
    <name>NewsCard</name>
    <message>
        <source>LATEST</source>
        <translation>NOVO</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Leia mais</translation>
    </message>
</context>
<context>
    <name>NewsReader</name>
    <message>
        <source>News</source>
        <translation>Notícias</translation>
    </message>
    <message>
        <source>Esc</source>
        <extracomment>The key that closes the story, as printed on keyboards.</extracomment>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Abrir no navegador</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Announcement</source>
        <translation>Anúncio</translation>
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
        <translation>O Brenmoor-Vantor já está em execução.</translation>
    </message>
</context>
</TS>
