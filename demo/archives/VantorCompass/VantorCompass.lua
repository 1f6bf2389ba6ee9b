-- Vantor Compass: a demo add-on. Prints the player's heading on login.
local frame = CreateFrame("Frame")
frame:RegisterEvent("PLAYER_LOGIN")
frame:SetScript("OnEvent", function()
  local facing = GetPlayerFacing and GetPlayerFacing() or 0
  DEFAULT_CHAT_FRAME:AddMessage(string.format("Vantor Compass: facing %.0f degrees", math.deg(facing)))
end)
