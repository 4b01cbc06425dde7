-- The charge gauge of the heads-up display. The hunter stretches it from its resting
-- third while a charge gathers; at rest it stands for nothing and is not shown.

local kRestingScale = 0.3

function Update(dt)
    self:SetVisible(self:GetScaleX() > kRestingScale + 0.001)
end
