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
        <source>Checking game files...</source>
        <translation>Проверка файлов игры...</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Не удалось сохранить настройки: %1</translation>
    </message>
    <message>
        <source>Wow.exe is already running.</source>
        <translation>Wow.exe уже запущен.</translation>
    </message>
    <message>
        <source>Launching World of Warcraft...</source>
        <translation>Запуск World of Warcraft...</translation>
    </message>
    <message>
        <source>Select Wow.exe to continue</source>
        <translation>Выберите Wow.exe, чтобы продолжить</translation>
    </message>
    <message>
        <source>No announcements yet.</source>
        <translation>Объявлений пока нет.</translation>
    </message>
    <message>
        <source>Checking realm...</source>
        <translation>Проверка мира...</translation>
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
    <message>
        <source>Failed to start updater. See details in a moment.</source>
        <translation>Не удалось запустить обновление. Подробности появятся через мгновение.</translation>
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
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистрация</translation>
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
