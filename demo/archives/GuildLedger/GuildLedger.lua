-- Guild Ledger: a demo add-on. Counts the logins of this character.
GuildLedgerDB = GuildLedgerDB or { logins = 0 }
local frame = CreateFrame("Frame")
frame:RegisterEvent("PLAYER_LOGIN")
frame:SetScript("OnEvent", function()
  GuildLedgerDB.logins = GuildLedgerDB.logins + 1
  DEFAULT_CHAT_FRAME:AddMessage("Guild Ledger: login " .. GuildLedgerDB.logins)
end)
