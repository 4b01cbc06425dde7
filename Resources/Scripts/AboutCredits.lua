-- The credits of the about screen. The game scrolls them up a unit a frame and leaves
-- them once they have passed the top of the screen; here they come round again from just
-- below it, for as long as the screen shows.

local kBelowScreenY = -840   -- the credits' top edge on the screen's bottom edge
local kPastTopY = 850        -- where the game stops scrolling them

function Update(dt)
    if self:GetPositionY() > kPastTopY then
        self:SetPosition(self:GetPositionX(), kBelowScreenY)
    end
end
