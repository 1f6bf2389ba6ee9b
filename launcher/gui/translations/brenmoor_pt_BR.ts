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
    <message>
        <source>Choose the game&apos;s Wow.exe</source>
        <translation>Escolher o Wow.exe do jogo</translation>
    </message>
    <message>
        <source>Check every game file again and download what is damaged</source>
        <translation>Verificar de novo todos os arquivos do jogo e baixar os danificados</translation>
    </message>
    <message>
        <source>Apply updates without asking first</source>
        <translation>Aplicar atualizações sem perguntar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jogar</translation>
    </message>
    <message>
        <source>Start World of Warcraft</source>
        <translation>Iniciar o World of Warcraft</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Progresso da atualização</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Pasta do jogo</translation>
    </message>
    <message>
        <source>Update status</source>
        <translation>Status da atualização</translation>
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
        <translation>Sem limite</translation>
    </message>
    <message>
        <source>Download speed limit while the launcher updates the game</source>
        <translation>Limite de velocidade de download enquanto o launcher atualiza o jogo</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Limite de download</translation>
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
    <message>
        <source>Copy realmlist</source>
        <translation>Copiar o realmlist</translation>
    </message>
    <message>
        <source>Copies the realmlist line to the clipboard</source>
        <translation>Copia a linha do realmlist para a área de transferência</translation>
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
        <translation>O Wow.exe já está em execução.</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Nenhum anúncio por enquanto.</translation>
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
        <source>Register</source>
        <translation>Cadastrar</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Opens the page in your web browser</source>
        <translation>Abre a página no seu navegador</translation>
    </message>
    <message>
        <source>Website, Store, Donate, Vote and Discord</source>
        <translation>Site, Loja, Doar, Votar e Discord</translation>
    </message>
    <message>
        <source>Create a game account on the website</source>
        <translation>Cria uma conta de jogo no site</translation>
    </message>
    <message>
        <source>Realm status</source>
        <translation>Status do reino</translation>
    </message>
    <message>
        <source>Launcher version</source>
        <translation>Versão do launcher</translation>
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
    <message>
        <source>Read more: %1</source>
        <translation>Leia mais: %1</translation>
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
    <message>
        <source>Back to news</source>
        <translation>Voltar às notícias</translation>
    </message>
    <message>
        <source>Closes the story (Esc)</source>
        <translation>Fecha a notícia (Esc)</translation>
    </message>
    <message>
        <source>Opens the story in your web browser</source>
        <translation>Abre a notícia no seu navegador</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Notícia</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Waiting</source>
        <translation>Aguardando</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Verificando...</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Selecionar o Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n pending</source>
        <translation>
            <numerusform>%n pendente</numerusform>
            <numerusform>%n pendentes</numerusform>
        </translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Atualizado</translation>
    </message>
    <message>
        <source>Needs update</source>
        <translation>Precisa atualizar</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Waiting for Wow.exe</source>
        <translation>Aguardando o Wow.exe</translation>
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
        <translation>Não foi possível verificar os arquivos do servidor: %1. O launcher continua usando os arquivos verificados antes, e você ainda pode jogar com o que está instalado.</translation>
    </message>
    <message>
        <source>while starting</source>
        <translation>ao iniciar</translation>
    </message>
    <message>
        <source>while marking the launcher busy</source>
        <translation>ao marcar o launcher como ocupado</translation>
    </message>
    <message>
        <source>while fetching the server&apos;s documents</source>
        <translation>ao buscar os documentos do servidor</translation>
    </message>
    <message>
        <source>while applying the fetched configuration</source>
        <translation>ao aplicar a configuração obtida</translation>
    </message>
    <message>
        <source>while storing the fetched hash list</source>
        <translation>ao salvar a lista de hashes obtida</translation>
    </message>
    <message>
        <source>while reading the cached hash list</source>
        <translation>ao ler a lista de hashes em cache</translation>
    </message>
    <message>
        <source>while checking the server&apos;s signed release</source>
        <translation>ao verificar a versão assinada do servidor</translation>
    </message>
    <message>
        <source>while applying the server&apos;s branding</source>
        <translation>ao aplicar a identidade visual do servidor</translation>
    </message>
    <message>
        <source>while starting the branding download</source>
        <translation>ao iniciar o download da identidade visual</translation>
    </message>
    <message>
        <source>while showing that no game is selected</source>
        <translation>ao mostrar que nenhum jogo foi selecionado</translation>
    </message>
    <message>
        <source>while checking the game files</source>
        <translation>ao verificar os arquivos do jogo</translation>
    </message>
    <message>
        <source>while checking for a launcher update</source>
        <translation>ao procurar uma atualização do launcher</translation>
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
        <translation>Cliente</translation>
    </message>
    <message>
        <source>%1  (%2, new)</source>
        <translation>%1  (%2, novo)</translation>
    </message>
    <message>
        <source>%1  (%2, existing file)</source>
        <translation>%1  (%2, arquivo existente)</translation>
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
        <translation>EXCLUIR / TIRAR DA DATA</translation>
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
        <translation>%1: verificando</translation>
    </message>
    <message>
        <source>Checking game files...</source>
        <translation>Verificando os arquivos do jogo...</translation>
    </message>
    <message>
        <source>Fetching server configuration...</source>
        <translation>Obtendo a configuração do servidor...</translation>
    </message>
    <message>
        <source>Select your Wow.exe to continue.</source>
        <translation>Selecione o seu Wow.exe para continuar.</translation>
    </message>
    <message>
        <source>Select your Wow.exe to install patches.</source>
        <translation>Selecione o seu Wow.exe para instalar os patches.</translation>
    </message>
    <message>
        <source>Comparing local files with the server...</source>
        <translation>Comparando os arquivos locais com o servidor...</translation>
    </message>
    <message>
        <source>Waiting for your confirmation...</source>
        <translation>Aguardando a sua confirmação...</translation>
    </message>
    <message>
        <source>Updates were skipped. Confirm them or Repair to play.</source>
        <translation>As atualizações foram puladas. Confirme-as ou use Reparar para jogar.</translation>
    </message>
    <message>
        <source>Close Wow.exe, then press Repair to finish updates.</source>
        <translation>Feche o Wow.exe e clique em Reparar para concluir as atualizações.</translation>
    </message>
    <message>
        <source>Patches and addons already match the server.</source>
        <translation>Os patches e addons já correspondem ao servidor.</translation>
    </message>
    <message>
        <source>Downloading %1 (%2/%3)...</source>
        <translation>Baixando %1 (%2/%3)...</translation>
    </message>
    <message>
        <source>%1  from %2  %3 / %4</source>
        <translation>%1  de %2  %3 / %4</translation>
    </message>
    <message>
        <source>%1  from %2  %3</source>
        <translation>%1  de %2  %3</translation>
    </message>
    <message>
        <source>Skipped optional %1: %2</source>
        <translation>%1 opcional pulado: %2</translation>
    </message>
    <message>
        <source>Installing %1...</source>
        <translation>Instalando %1...</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Pronto para jogar.</translation>
    </message>
    <message>
        <source>Ready to play. Patches and addons already match the server.</source>
        <translation>Pronto para jogar. Os patches e addons já correspondem ao servidor.</translation>
    </message>
    <message>
        <source>Failed to download %1: %2</source>
        <translation>Não foi possível baixar %1: %2</translation>
    </message>
    <message>
        <source>The update stopped for an unknown reason.</source>
        <translation>A atualização parou por um motivo desconhecido.</translation>
    </message>
    <message>
        <source>The update could not be started: %1</source>
        <translation>Não foi possível iniciar a atualização: %1</translation>
    </message>
    <message>
        <source>Repairing game files...</source>
        <translation>Reparando os arquivos do jogo...</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Não foi possível iniciar o atualizador. Veja os detalhes em instantes.</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1</source>
        <translation>Autoatualização do launcher pulada: %1</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 %2</source>
        <translation>Autoatualização do launcher pulada: %1 %2</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 changed after its download</source>
        <translation>Autoatualização do launcher pulada: %1 mudou após o download</translation>
    </message>
    <message>
        <source>Launcher update skipped.</source>
        <translation>Atualização do launcher pulada.</translation>
    </message>
    <message>
        <source>Updating launcher to %1...</source>
        <translation>Atualizando o launcher para %1...</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2 / %3</source>
        <translation>Baixando a atualização do launcher de %1... %2 / %3</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2</source>
        <translation>Baixando a atualização do launcher de %1... %2</translation>
    </message>
    <message>
        <source>Installing launcher %1...</source>
        <translation>Instalando o launcher %1...</translation>
    </message>
    <message>
        <source>Launcher self-update failed: %1</source>
        <translation>A autoatualização do launcher falhou: %1</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Iniciando o World of Warcraft...</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>faltam %1 s</translation>
    </message>
    <message>
        <source>%1 min left</source>
        <translation>faltam %1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>faltam %1 h %2 min</translation>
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
        <translation>Verificando o reino...</translation>
    </message>
    <message>
        <source>Realm is online</source>
        <translation>O reino está online</translation>
    </message>
    <message>
        <source>Server is restarting</source>
        <translation>O servidor está reiniciando</translation>
    </message>
    <message>
        <source>Realm is offline</source>
        <translation>O reino está offline</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Selecione o Wow.exe para continuar</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Atualizar automaticamente</translation>
    </message>
    <message>
        <source>Nothing is applied until you confirm.</source>
        <translation>Nada é aplicado até você confirmar.</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Revisar alterações</translation>
    </message>
    <message>
        <source>These files will be installed, modified, or moved.</source>
        <translation>Estes arquivos serão instalados, modificados ou movidos.</translation>
    </message>
    <message>
        <source>Apply updates</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Repair will replace these files.</source>
        <translation>Reparar substituirá estes arquivos.</translation>
    </message>
    <message>
        <source>Launcher update</source>
        <translation>Atualização do launcher</translation>
    </message>
    <message>
        <source>A new launcher (%1) is available. Install it now? The app will restart.</source>
        <translation>Um novo launcher (%1) está disponível. Instalar agora? O aplicativo será reiniciado.</translation>
    </message>
    <message>
        <source>Update launcher</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Download: size unknown</source>
        <translation>Download: tamanho desconhecido</translation>
    </message>
    <message>
        <source>Download: %1</source>
        <translation>Download: %1</translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archive of unknown size</source>
        <translation>
            <numerusform>Download: %1, mais %n arquivo de tamanho desconhecido</numerusform>
            <numerusform>Download: %1, mais %n arquivos de tamanho desconhecido</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archives of unknown size</source>
        <translation>
            <numerusform>Download: %1, mais %n arquivo de tamanho desconhecido</numerusform>
            <numerusform>Download: %1, mais %n arquivos de tamanho desconhecido</numerusform>
        </translation>
    </message>
    <message>
        <source>World of Warcraft is running. Close it now so files can be updated?</source>
        <translation>O World of Warcraft está em execução. Fechá-lo agora para atualizar os arquivos?</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Falha na atualização</translation>
    </message>
    <message>
        <source>Wow.exe is still running. Close it and try again.</source>
        <translation>O Wow.exe ainda está em execução. Feche-o e tente novamente.</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Não foi possível salvar suas configurações: %1</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>falha desconhecida</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(sem mensagem)</translation>
    </message>
    <message>
        <source>The launcher could not finish its start-up check.

Kind: %1
Message: %2
Where: %3</source>
        <translation>O launcher não conseguiu concluir a verificação inicial.

Tipo: %1
Mensagem: %2
Onde: %3</translation>
    </message>
    <message>
        <source>The launcher could not update itself to %1: %2.

It will try again when a newer launcher is released.</source>
        <translation>O launcher não conseguiu se atualizar para %1: %2.

Ele tentará novamente quando um launcher mais novo for lançado.</translation>
    </message>
    <message>
        <source>%1: downloading the whole archive (%2)</source>
        <translation>%1: baixando o arquivo completo (%2)</translation>
    </message>
    <message>
        <source>Update cancelled. What was downloaded is kept for the next update.</source>
        <translation>Atualização cancelada. O que foi baixado fica guardado para a próxima atualização.</translation>
    </message>
</context>
<context>
    <name>TransferButtons</name>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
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
