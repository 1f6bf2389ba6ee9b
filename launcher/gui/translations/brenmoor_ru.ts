<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Changes</source>
        <translation>Изменения</translation>
    </message>
    <message>
        <source>No file changes detected.</source>
        <translation>Изменений в файлах не найдено.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Обновлять автоматически</translation>
    </message>
</context>
<context>
    <name>Dock</name>
    <message>
        <source>Change</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Исправить</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Обновлять автоматически</translation>
    </message>
    <message>
        <source>PLAY</source>
        <translation>ИГРАТЬ</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>Choose the game&apos;s Wow.exe</source>
        <translation>Выбрать Wow.exe игры</translation>
    </message>
    <message>
        <source>Check every game file again and download what is damaged</source>
        <translation>Заново проверить все файлы игры и скачать повреждённые</translation>
    </message>
    <message>
        <source>Apply updates without asking first</source>
        <translation>Устанавливать обновления без вопросов</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Играть</translation>
    </message>
    <message>
        <source>Start World of Warcraft</source>
        <translation>Запустить World of Warcraft</translation>
    </message>
    <message>
        <source>Update progress</source>
        <translation>Ход обновления</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Папка игры</translation>
    </message>
    <message>
        <source>Update status</source>
        <translation>Состояние обновления</translation>
    </message>
</context>
<context>
    <name>DownloadLimitField</name>
    <message>
        <source> KiB/s</source>
        <translation> КиБ/с</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без ограничения</translation>
    </message>
    <message>
        <source>Download speed limit while the launcher updates the game</source>
        <translation>Ограничение скорости загрузки, пока лаунчер обновляет игру</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Ограничение скорости загрузки</translation>
    </message>
</context>
<context>
    <name>HeroArea</name>
    <message>
        <source>WELCOME</source>
        <translation>ДОБРО ПОЖАЛОВАТЬ</translation>
    </message>
    <message>
        <source>NEWS</source>
        <translation>НОВОСТИ</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copy realmlist</source>
        <translation>Копировать realmlist</translation>
    </message>
    <message>
        <source>Copies the realmlist line to the clipboard</source>
        <translation>Копирует строку realmlist в буфер обмена</translation>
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
        <translation>Язык</translation>
    </message>
</context>
<context>
    <name>LauncherApp</name>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe уже запущен.</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Объявлений пока нет.</translation>
    </message>
    <message>
        <source>No details were published for this announcement.</source>
        <translation>Подробности этого объявления не опубликованы.</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Выберите Wow.exe</translation>
    </message>
    <message>
        <source>World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)</source>
        <translation>World of Warcraft (Wow.exe wow.exe);;Исполняемый файл (*.exe)</translation>
    </message>
    <message>
        <source>That file is not Wow.exe. Use it anyway?</source>
        <translation>Этот файл — не Wow.exe. Всё равно использовать его?</translation>
    </message>
</context>
<context>
    <name>NavBar</name>
    <message>
        <source>Website</source>
        <translation>Сайт</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Магазин</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Донат</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>Голосовать</translation>
    </message>
    <message>
        <source>Discord</source>
        <translation>Discord</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистрация</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Ссылки</translation>
    </message>
    <message>
        <source>Opens the page in your web browser</source>
        <translation>Открывает страницу в браузере</translation>
    </message>
    <message>
        <source>Website, Store, Donate, Vote and Discord</source>
        <translation>Сайт, Магазин, Донат, Голосовать и Discord</translation>
    </message>
    <message>
        <source>Create a game account on the website</source>
        <translation>Создать игровой аккаунт на сайте</translation>
    </message>
    <message>
        <source>Realm status</source>
        <translation>Состояние мира</translation>
    </message>
    <message>
        <source>Launcher version</source>
        <translation>Версия лаунчера</translation>
    </message>
</context>
<context>
    <name>NewsCard</name>
    <message>
        <source>LATEST</source>
        <translation>НОВОЕ</translation>
    </message>
    <message>
        <source>Read more</source>
        <translation>Читать далее</translation>
    </message>
    <message>
        <source>Read more: %1</source>
        <translation>Читать далее: %1</translation>
    </message>
</context>
<context>
    <name>NewsReader</name>
    <message>
        <source>News</source>
        <translation>Новости</translation>
    </message>
    <message>
        <source>Esc</source>
        <extracomment>The key that closes the story, as printed on keyboards.</extracomment>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Open in browser</source>
        <translation>Открыть в браузере</translation>
    </message>
    <message>
        <source>Back to news</source>
        <translation>Назад к новостям</translation>
    </message>
    <message>
        <source>Closes the story (Esc)</source>
        <translation>Закрывает новость (Esc)</translation>
    </message>
    <message>
        <source>Opens the story in your web browser</source>
        <translation>Открывает новость в браузере</translation>
    </message>
    <message>
        <source>Story</source>
        <translation>Новость</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Проверка...</translation>
    </message>
    <message>
        <source>Select Wow.exe</source>
        <translation>Выберите Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n pending</source>
        <translation>
            <numerusform>%n в очереди</numerusform>
            <numerusform>%n в очереди</numerusform>
            <numerusform>%n в очереди</numerusform>
        </translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Актуально</translation>
    </message>
    <message>
        <source>Needs update</source>
        <translation>Нужно обновить</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Waiting for Wow.exe</source>
        <translation>Ожидание Wow.exe</translation>
    </message>
    <message numerus="yes">
        <source>%n locale(s)</source>
        <translation>
            <numerusform>%n локаль</numerusform>
            <numerusform>%n локали</numerusform>
            <numerusform>%n локалей</numerusform>
        </translation>
    </message>
    <message>
        <source>The server&apos;s files could not be verified: %1. The launcher keeps using the files it verified before, and you can still play with what is installed.</source>
        <translation>Не удалось проверить файлы сервера: %1. Лаунчер продолжает использовать ранее проверенные файлы, и вы можете играть с тем, что установлено.</translation>
    </message>
    <message>
        <source>while starting</source>
        <translation>при запуске</translation>
    </message>
    <message>
        <source>while marking the launcher busy</source>
        <translation>при блокировке лаунчера</translation>
    </message>
    <message>
        <source>while fetching the server&apos;s documents</source>
        <translation>при загрузке документов сервера</translation>
    </message>
    <message>
        <source>while applying the fetched configuration</source>
        <translation>при применении полученной конфигурации</translation>
    </message>
    <message>
        <source>while storing the fetched hash list</source>
        <translation>при сохранении полученного списка хешей</translation>
    </message>
    <message>
        <source>while reading the cached hash list</source>
        <translation>при чтении сохранённого списка хешей</translation>
    </message>
    <message>
        <source>while checking the server&apos;s signed release</source>
        <translation>при проверке подписанного выпуска сервера</translation>
    </message>
    <message>
        <source>while applying the server&apos;s branding</source>
        <translation>при применении оформления сервера</translation>
    </message>
    <message>
        <source>while starting the branding download</source>
        <translation>при запуске загрузки оформления</translation>
    </message>
    <message>
        <source>while showing that no game is selected</source>
        <translation>при показе, что игра не выбрана</translation>
    </message>
    <message>
        <source>while checking the game files</source>
        <translation>при проверке файлов игры</translation>
    </message>
    <message>
        <source>while checking for a launcher update</source>
        <translation>при проверке обновления лаунчера</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Патч</translation>
    </message>
    <message>
        <source>Addon</source>
        <translation>Аддон</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>%1  (%2, new)</source>
        <translation>%1  (%2, новый)</translation>
    </message>
    <message>
        <source>%1  (%2, existing file)</source>
        <translation>%1  (%2, существующий файл)</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>INSTALL</source>
        <translation>УСТАНОВИТЬ</translation>
    </message>
    <message>
        <source>MODIFY</source>
        <translation>ИЗМЕНИТЬ</translation>
    </message>
    <message>
        <source>DELETE / MOVE OUT OF DATA</source>
        <translation>УДАЛИТЬ / УБРАТЬ ИЗ DATA</translation>
    </message>
    <message>
        <source>REALMLIST</source>
        <translation>REALMLIST</translation>
    </message>
    <message>
        <source>Patches</source>
        <translation>Патчи</translation>
    </message>
    <message>
        <source>Addons</source>
        <translation>Аддоны</translation>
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
        <translation>%1: проверка</translation>
    </message>
    <message>
        <source>Checking game files...</source>
        <translation>Проверка файлов игры...</translation>
    </message>
    <message>
        <source>Fetching server configuration...</source>
        <translation>Загрузка конфигурации сервера...</translation>
    </message>
    <message>
        <source>Select your Wow.exe to continue.</source>
        <translation>Выберите ваш Wow.exe, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Select your Wow.exe to install patches.</source>
        <translation>Выберите ваш Wow.exe, чтобы установить патчи.</translation>
    </message>
    <message>
        <source>Comparing local files with the server...</source>
        <translation>Сравнение локальных файлов с сервером...</translation>
    </message>
    <message>
        <source>Waiting for your confirmation...</source>
        <translation>Ожидание вашего подтверждения...</translation>
    </message>
    <message>
        <source>Updates were skipped. Confirm them or Repair to play.</source>
        <translation>Обновления пропущены. Подтвердите их или нажмите «Исправить», чтобы играть.</translation>
    </message>
    <message>
        <source>Close Wow.exe, then press Repair to finish updates.</source>
        <translation>Закройте Wow.exe и нажмите «Исправить», чтобы завершить обновление.</translation>
    </message>
    <message>
        <source>Patches and addons already match the server.</source>
        <translation>Патчи и аддоны уже совпадают с сервером.</translation>
    </message>
    <message>
        <source>Downloading %1 (%2/%3)...</source>
        <translation>Загрузка %1 (%2/%3)...</translation>
    </message>
    <message>
        <source>%1  from %2  %3 / %4</source>
        <translation>%1  с %2  %3 / %4</translation>
    </message>
    <message>
        <source>%1  from %2  %3</source>
        <translation>%1  с %2  %3</translation>
    </message>
    <message>
        <source>Skipped optional %1: %2</source>
        <translation>Пропущен необязательный %1: %2</translation>
    </message>
    <message>
        <source>Installing %1...</source>
        <translation>Установка %1...</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Можно играть.</translation>
    </message>
    <message>
        <source>Ready to play. Patches and addons already match the server.</source>
        <translation>Можно играть. Патчи и аддоны уже совпадают с сервером.</translation>
    </message>
    <message>
        <source>Failed to download %1: %2</source>
        <translation>Не удалось загрузить %1: %2</translation>
    </message>
    <message>
        <source>The update stopped for an unknown reason.</source>
        <translation>Обновление остановилось по неизвестной причине.</translation>
    </message>
    <message>
        <source>The update could not be started: %1</source>
        <translation>Не удалось запустить обновление: %1</translation>
    </message>
    <message>
        <source>Repairing game files...</source>
        <translation>Исправление файлов игры...</translation>
    </message>
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Не удалось запустить обновление. Подробности появятся через мгновение.</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1</source>
        <translation>Самообновление лаунчера пропущено: %1</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 %2</source>
        <translation>Самообновление лаунчера пропущено: %1 %2</translation>
    </message>
    <message>
        <source>Launcher self-update skipped: %1 changed after its download</source>
        <translation>Самообновление лаунчера пропущено: %1 изменился после загрузки</translation>
    </message>
    <message>
        <source>Launcher update skipped.</source>
        <translation>Обновление лаунчера пропущено.</translation>
    </message>
    <message>
        <source>Updating launcher to %1...</source>
        <translation>Обновление лаунчера до %1...</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2 / %3</source>
        <translation>Загрузка обновления лаунчера с %1... %2 / %3</translation>
    </message>
    <message>
        <source>Downloading launcher update from %1... %2</source>
        <translation>Загрузка обновления лаунчера с %1... %2</translation>
    </message>
    <message>
        <source>Installing launcher %1...</source>
        <translation>Установка лаунчера %1...</translation>
    </message>
    <message>
        <source>Launcher self-update failed: %1</source>
        <translation>Самообновление лаунчера не удалось: %1</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Запуск World of Warcraft...</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/с</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>осталось %1 с</translation>
    </message>
    <message>
        <source>%1 min left</source>
        <translation>осталось %1 мин</translation>
    </message>
    <message>
        <source>%1 h %2 min left</source>
        <translation>осталось %1 ч %2 мин</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Проверка мира...</translation>
    </message>
    <message>
        <source>Realm is online</source>
        <translation>Мир в сети</translation>
    </message>
    <message>
        <source>Server is restarting</source>
        <translation>Сервер перезапускается</translation>
    </message>
    <message>
        <source>Realm is offline</source>
        <translation>Мир недоступен</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Выберите Wow.exe, чтобы продолжить</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Automatically Update</source>
        <translation>Обновлять автоматически</translation>
    </message>
    <message>
        <source>Nothing is applied until you confirm.</source>
        <translation>Ничего не изменится, пока вы не подтвердите.</translation>
    </message>
    <message>
        <source>Review changes</source>
        <translation>Проверьте изменения</translation>
    </message>
    <message>
        <source>These files will be installed, modified, or moved.</source>
        <translation>Эти файлы будут установлены, изменены или перемещены.</translation>
    </message>
    <message>
        <source>Apply updates</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Repair will replace these files.</source>
        <translation>При исправлении эти файлы будут заменены.</translation>
    </message>
    <message>
        <source>Launcher update</source>
        <translation>Обновление лаунчера</translation>
    </message>
    <message>
        <source>A new launcher (%1) is available. Install it now? The app will restart.</source>
        <translation>Доступен новый лаунчер (%1). Установить сейчас? Приложение перезапустится.</translation>
    </message>
    <message>
        <source>Update launcher</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Download: size unknown</source>
        <translation>Загрузка: размер неизвестен</translation>
    </message>
    <message>
        <source>Download: %1</source>
        <translation>Загрузка: %1</translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archive of unknown size</source>
        <translation>
            <numerusform>Загрузка: %1 и ещё %n архив неизвестного размера</numerusform>
            <numerusform>Загрузка: %1 и ещё %n архива неизвестного размера</numerusform>
            <numerusform>Загрузка: %1 и ещё %n архивов неизвестного размера</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %1, plus %n archives of unknown size</source>
        <translation>
            <numerusform>Загрузка: %1 и ещё %n архив неизвестного размера</numerusform>
            <numerusform>Загрузка: %1 и ещё %n архива неизвестного размера</numerusform>
            <numerusform>Загрузка: %1 и ещё %n архивов неизвестного размера</numerusform>
        </translation>
    </message>
    <message>
        <source>World of Warcraft is running. Close it now so files can be updated?</source>
        <translation>World of Warcraft запущен. Закрыть его сейчас, чтобы обновить файлы?</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Ошибка обновления</translation>
    </message>
    <message>
        <source>Wow.exe is still running. Close it and try again.</source>
        <translation>Wow.exe всё ещё запущен. Закройте его и попробуйте снова.</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Не удалось сохранить настройки: %1</translation>
    </message>
    <message>
        <source>unknown failure</source>
        <translation>неизвестная ошибка</translation>
    </message>
    <message>
        <source>(no message)</source>
        <translation>(нет сообщения)</translation>
    </message>
    <message>
        <source>The launcher could not finish its start-up check.

Kind: %1
Message: %2
Where: %3</source>
        <translation>Лаунчер не смог завершить проверку при запуске.

Тип: %1
Сообщение: %2
Где: %3</translation>
    </message>
    <message>
        <source>The launcher could not update itself to %1: %2.

It will try again when a newer launcher is released.</source>
        <translation>Лаунчер не смог обновиться до %1: %2.

Он попробует снова, когда выйдет более новая версия.</translation>
    </message>
    <message>
        <source>%1: downloading the whole archive (%2)</source>
        <translation>%1: скачивается весь архив (%2)</translation>
    </message>
    <message>
        <source>Update cancelled. What was downloaded is kept for the next update.</source>
        <translation>Обновление отменено. Скачанное сохранено для следующего обновления.</translation>
    </message>
</context>
<context>
    <name>TransferButtons</name>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>Announcement</source>
        <translation>Объявление</translation>
    </message>
    <message>
        <source>%1 B</source>
        <comment>bytes</comment>
        <translation>%1 Б</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <comment>kibibytes</comment>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <comment>mebibytes</comment>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <comment>gibibytes</comment>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>MMM dd, yyyy</source>
        <extracomment>The news date; a QDate format (d, dd, MMM, MMMM, yyyy). Shown in capitals.</extracomment>
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>Brenmoor-Vantor is already running.</source>
        <translation>Brenmoor-Vantor уже запущен.</translation>
    </message>
</context>
</TS>
